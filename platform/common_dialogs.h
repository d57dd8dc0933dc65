// The common dialogs (open/save file, printer) and help, answered by the current host.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

// ---- file dialogs -------------------------------------------------------------------------
constexpr DWORD OFN_READONLY = 0x00000001, OFN_OVERWRITEPROMPT = 0x00000002,
                OFN_HIDEREADONLY = 0x00000004, OFN_NOCHANGEDIR = 0x00000008,
                OFN_PATHMUSTEXIST = 0x00000800, OFN_FILEMUSTEXIST = 0x00001000;

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    // Pairs of (description, pattern[;pattern...]) each ended by a zero byte, the list ended by
    // an empty string -- the program builds it by turning every '|' of "Text (*.x)|*.x||" into
    // a zero byte. A string that still holds '|' separators is accepted too.
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;            // 1-based; 0 = the first filter
    char* lpstrFile = nullptr;         // in: the proposed name; out: the full path
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;    // out: the bare file name (may be nullptr)
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;  // dialog caption, nullptr = "Open" / "Save As"
    DWORD Flags = 0;
    WORD nFileOffset = 0;              // out: offset of the bare name in lpstrFile
    WORD nFileExtension = 0;           // out: offset of the extension (after '.'), 0 if none
    const char* lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
};

// What the host is asked for (parsed from OPENFILENAME).
struct FileDialogRequest {
    bool save = false;
    HWND owner = nullptr;
    std::string title;                                        // "" = the host's default
    std::vector<std::pair<std::string, std::string>> filters; // (description, pattern)
    int filterIndex = 0;                                      // 0-based into filters
    std::string proposedName;                                 // the file buffer's content
    std::string initialDir;
    std::string defaultExtension;
    DWORD flags = 0;
};

// True with the chosen path in lpstrFile (and the bare name in lpstrFileTitle, the offsets set)
// when the user chose a file; false when cancelled or when a buffer is too small for the name.
// The file buffer is left as it was when false is returned.
bool GetOpenFileName(OPENFILENAME* ofn);
bool GetSaveFileName(OPENFILENAME* ofn);
// Parses a filter list as described at OPENFILENAME::lpstrFilter (at most 64 pairs).
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const char* filter);

// ---- printer dialog -----------------------------------------------------------------------
constexpr DWORD PD_ALLPAGES = 0x00000000, PD_RETURNDC = 0x00000100, PD_RETURNIC = 0x00000200,
                PD_NOPAGENUMS = 0x00000008, PD_NOSELECTION = 0x00000004,
                PD_RETURNDEFAULT = 0x00000400;

struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;        // out, with PD_RETURNDC: a printer DC; the caller DeleteDCs it
    DWORD Flags = 0;
    WORD nFromPage = 0, nToPage = 0, nMinPage = 0, nMaxPage = 0, nCopies = 1;
    HINSTANCE hInstance = nullptr;
};
// Asks the host for a printer (Host::ChoosePrinter). True when one was chosen; with PD_RETURNDC
// hDC is then a printer DC over the host's PrinterJob (CreatePrinterDC).
bool PrintDlg(PRINTDLG* pd);

// ---- help ---------------------------------------------------------------------------------
constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003,
               HELP_CONTENTS = 0x0003, HELP_HELPONHELP = 0x0004, HELP_KEY = 0x0101;
bool WinHelp(HWND window, const char* helpFile, UINT command, std::uintptr_t data);
