#include "files/file_names.h"

#include <cstdio>

#include "platform/platform.h"

std::string AddDefaultExtension(std::string_view source, std::string_view extension) {
    std::string target(source);
    const auto period = target.rfind('.');
    if (period == std::string::npos) {
        if (!target.empty()) target += extension;
    } else if (period + 1 == target.size()) {
        target.pop_back();
    }
    return target;
}

std::string ReplaceExtension(std::string_view source, std::string_view extension) {
    std::string target(source);
    const auto period = target.rfind('.');
    if (period != std::string::npos) target.resize(period);
    if (!target.empty()) target += extension;
    return target;
}

bool ConfirmOverwrite(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "r");
    if (file == nullptr) return true;
    std::fclose(file);
    const std::string question = "Overwrite existing file " + name + " ?";
    return MessageBox(GetMainWindow(), question, ProgramTitle, MB_YESNO) == IDYES;
}
