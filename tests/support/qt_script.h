// A user at the keyboard, for the desktop host's tests: steps run one after the other from a
// Qt timer while the program waits for input (its message loop, a dialog or a message box),
// each step repeated until it reports that it is done. A watchdog ends a run that hangs, so a
// broken host fails the test instead of blocking it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UserScript {
public:
    using Step = std::function<bool()>;   // true: done, go on; false: try again soon

    // A step repeated until it returns true. It must not open a modal loop itself.
    void Then(std::string name, Step step) {
        steps_.push_back({std::move(name), std::move(step), false});
    }
    // A step that runs once; the script goes on meanwhile, so it may open a modal loop (a
    // click that makes the program show a message box) and later steps answer it.
    void Do(std::string name, std::function<void()> action) {
        steps_.push_back({std::move(name), [action] {
                              action();
                              return true;
                          },
                          true});
    }

    // Starts the timer; the steps run while the host processes Qt events.
    void Start(int watchdogMs = 60000) {
        watchdog_.start();
        watchdogMs_ = watchdogMs;
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }

    bool Finished() const { return next_ >= steps_.size(); }
    void Stop() { timer_.stop(); }
    bool TimedOut() const { return timedOut_; }
    std::string Pending() const { return Finished() ? std::string() : steps_[next_].name; }
    // Called when the watchdog fires (the test then ends the program its own way).
    std::function<void()> onTimeout;

private:
    void Tick() {
        // The watchdog keeps watching after the last step: the program must end too.
        if (watchdog_.elapsed() > watchdogMs_) {
            if (!timedOut_ && onTimeout) onTimeout();
            timedOut_ = true;
            // Whatever modal loop holds the program, end it, so the test can report.
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->done(0);
            return;
        }
        if (running_ || Finished()) return;
        if (steps_[next_].once) {
            Step step = steps_[next_].step;
            ++next_;
            step();
            return;
        }
        running_ = true;
        bool done = steps_[next_].step();
        running_ = false;
        if (done) ++next_;
    }

    struct Entry {
        std::string name;
        Step step;
        bool once = false;
    };
    std::vector<Entry> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
    QElapsedTimer watchdog_;
    qint64 watchdogMs_ = 60000;
    bool running_ = false;
    bool timedOut_ = false;
};

// The modal widget on top (a dialog or a message box), or nullptr.
inline QWidget* TopModal() { return QApplication::activeModalWidget(); }

// TESMO_QT_SMOKE_PAUSE=<seconds> holds a run at the interesting moments, so that someone
// running a test on a real display can look at it or take a screenshot. Checks do not change.
inline int PauseSeconds() {
    bool ok = false;
    int s = qEnvironmentVariableIntValue("TESMO_QT_SMOKE_PAUSE", &ok);
    return ok ? std::max(0, s) : 0;
}

// Adds a step that waits the pause (when one is asked for).
inline void Pause(UserScript& user, const std::string& what) {
    int seconds = PauseSeconds();
    if (seconds == 0) return;
    auto start = std::make_shared<QElapsedTimer>();
    user.Then("pause: " + what, [start, seconds, what] {
        if (!start->isValid()) {
            start->start();
            std::printf("holding for %d s: %s\n", seconds, what.c_str());
            std::fflush(stdout);
        }
        return start->elapsed() >= seconds * 1000;
    });
}

