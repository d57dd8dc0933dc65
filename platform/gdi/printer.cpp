// Printer DCs: documents and pages recorded into a PrinterJob.
#include "platform/gdi/gdi_internal.h"

namespace {

PrinterJob* JobOf(HDC dc) {
    // A stale DC or a non-printer DC gives nullptr, and every caller turns that into SP_ERROR or
    // nullptr.
    if (!gdi::IsLiveDC(dc) || dc->kind != DeviceContext::Kind::Printer) return nullptr;
    return dc->job.get();
}

}  // namespace

namespace gdi {

PrintedPage* OpenPage(HDC dc) {
    PrinterJob* job = JobOf(dc);
    // Drawing is recorded only into the last page, and only while a document and page are open.
    if (!job || !job->docStarted || !job->pageOpen || job->pages.empty()) return nullptr;
    return &job->pages.back();
}

void ReleasePrinter(HDC dc) {
    // A document still open when its DC goes is abandoned, not printed half-way.
    if (PrinterJob* job = JobOf(dc)) {
        job->docStarted = false;
        job->pageOpen = false;
    }
}

}  // namespace gdi

std::shared_ptr<PrinterJob> GetPrinterJob(HDC dc) {
    if (!gdi::IsLiveDC(dc) || dc->kind != DeviceContext::Kind::Printer) return nullptr;
    return dc->job;
}

int StartDoc(HDC dc, const DOCINFO* info) {
    PrinterJob* job = JobOf(dc);
    // A second StartDoc before EndDoc or AbortDoc is refused.
    if (!job || job->docStarted) return SP_ERROR;
    job->docStarted = true;
    job->pageOpen = false;
    job->finished = false;
    // Pages of any earlier document are dropped when a new one starts.
    job->pages.clear();
    job->docName = info && info->lpszDocName ? info->lpszDocName : "";
    return 1;
}

int StartPage(HDC dc) {
    PrinterJob* job = JobOf(dc);
    if (!job || !job->docStarted) return SP_ERROR;
    // A page already open is kept; no empty page is added.
    if (job->pageOpen) return 1;
    job->pages.emplace_back();
    job->pageOpen = true;
    return 1;
}

int EndPage(HDC dc) {
    PrinterJob* job = JobOf(dc);
    if (!job || !job->docStarted || !job->pageOpen) return SP_ERROR;
    job->pageOpen = false;
    return 1;
}

int EndDoc(HDC dc) {
    PrinterJob* job = JobOf(dc);
    if (!job || !job->docStarted) return SP_ERROR;
    job->pageOpen = false;
    job->docStarted = false;
    // Flags are set before the callback, so onEndDoc sees finished true and no open page.
    job->finished = true;
    if (job->onEndDoc) job->onEndDoc(*job);
    return 1;
}

int AbortDoc(HDC dc) {
    PrinterJob* job = JobOf(dc);
    if (!job || !job->docStarted) return SP_ERROR;
    job->pageOpen = false;
    job->docStarted = false;
    // Recorded pages are kept, but finished stays false and onEndDoc is not called.
    job->finished = false;
    return 1;
}
