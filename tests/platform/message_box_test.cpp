// Message boxes: captions, answers and what the user was shown.
#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"

namespace {

TEST(MessageBox, RecordsCaptionTextStyleAndAnswer) {
    HeadlessHost host;
    // Queued answers are used one per box, in order. Once the queue is empty, the box's default
    // button answers, so the second and third boxes get IDOK.
    host.AnswerMessageBoxes({IDNO});
    EXPECT_EQ(MessageBox(nullptr, "Overwrite?", "Tesmo", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Disk full", nullptr, MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "Info", "", MB_OKCANCEL | MB_ICONINFORMATION), IDOK);

    ASSERT_EQ(host.messageBoxes.size(), 3u);
    EXPECT_EQ(host.messageBoxes[0].text, "Overwrite?");
    EXPECT_EQ(host.messageBoxes[0].caption, "Tesmo");
    EXPECT_EQ(host.messageBoxes[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(host.messageBoxes[0].result, IDNO);
    EXPECT_EQ(host.messageBoxes[1].caption, "Error");  // no caption: the default one
    EXPECT_EQ(host.messageBoxes[2].caption, "");       // empty caption: blank title
    EXPECT_EQ(host.messageBoxes[2].result, IDOK);
}

// Work timed around a message box can leave out the time the box was open.
TEST(MessageBox, TheTimeSpentWaitingInBoxesIsCounted) {
    HeadlessHost host;
    DWORD now = 5000;
    host.clock = [&] { return now; };
    // The wait time is a running total, so only the increase is checked.
    const DWORD before = MessageBoxWaitTime();
    host.AnswerMessageBoxes({IDOK});
    // The answer comes 2.5 s after the box opened.
    host.clock = [&] {
        // The clock reads 5000 until a box has been recorded and 7500 after that. So the first box
        // spans 2500 ms, and the second opens and closes at 7500 and adds nothing.
        if (!host.messageBoxes.empty()) now = 7500;
        return now;
    };
    MessageBox(nullptr, "Check result.", "", MB_OK);
    EXPECT_EQ(MessageBoxWaitTime() - before, 2500u);
    MessageBox(nullptr, "at once", "", MB_OK);
    EXPECT_EQ(MessageBoxWaitTime() - before, 2500u);
    // The lambda captures this test's locals by reference, so the host is left with no clock
    // before they go out of scope.
    host.clock = nullptr;
}

TEST(MessageBox, DefaultButtonAnswersWhenNothingIsQueued) {
    struct Case {
        unsigned style;
        int expected;
    };
    // DEFBUTTON2 chooses the second button when the box has one; MB_OK has only OK, so OK answers.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
    };
    HeadlessHost host;
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBox(nullptr, "x", nullptr, c.style), c.expected) << std::hex << c.style;
    }
}

TEST(MessageBox, AnswerThatIsNotAButtonOfTheBoxBecomesTheDefault) {
    HeadlessHost host;
    // IDYES is not a button of an OK/Cancel box, so the default is returned instead, which is
    // Cancel because of DEFBUTTON2.
    host.AnswerMessageBoxes({IDYES});
    EXPECT_EQ(MessageBox(nullptr, "x", nullptr, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

TEST(MessageBox, WithoutAHostGivesTheDefaultButton) {
    // Each earlier host was local to its own test, so none is current here.
    ASSERT_EQ(GetCurrentHost(), nullptr);
    EXPECT_EQ(MessageBox(nullptr, "x", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "x", "c", MB_OK), IDOK);
}

}  // namespace
