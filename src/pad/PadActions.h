#pragma once

class QWidget;
class TAppInfoPage;
class TCompanyInfoPage;
class Workspace;

// File > Import PAD File... and Export PAD File...: between a PAD file and
// the company and application shown on the pages.
namespace pad {

// Chooses a file, reads it, shows the summary and fills the pages as if
// typed (the marks say unsaved; nothing is written until the user saves).
void importPadFile(Workspace& model, TCompanyInfoPage& company, TAppInfoPage& app, QWidget* parent);
// Writes the shown company and application as a PAD 3.11 file, and keeps it
// beside the application's profile; lists what PAD requires but is missing.
void exportPadFile(Workspace& model, TCompanyInfoPage& company, TAppInfoPage& app);

} // namespace pad
