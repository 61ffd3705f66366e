/*
 * Shoots the Preview Submission dialog for two named sites from the Sites grid. For each site, a
 * modal hook selects the wanted tab, paints the preview and saves it. The hook rejects every modal
 * dialog, whether or not it is a preview.
 */
#include "PreviewScreens.h"

#include "platform/ScriptedDialogs.h"
#include "run/TPreviewFrm.h"
#include "selection/SiteSelection.h"
#include "selection/SitesPage.h"
#include "shell/TMainFrm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTabWidget>

void renderPreviewScreens(TMainFrm& main, platform::ScriptedDialogs& dialogs,
                          const std::function<void(QWidget&, const QString&)>& save) {
    const auto kept = dialogs.onModal;
    main.setActivePage(main.SitesSheet);
    const struct {
        const char* site;
        const char* tab;
        const char* name;
    } shots[] = {{"Appletree Files", "HTTP", "dialog-preview-http"},
                 {"Harbor Uploads", "E-mail", "dialog-preview-email"}};
    for (const auto& shot : shots) {
        // The lambda captures shot by reference; this holds because PreviewSubmission runs the
        // modal dialog within this iteration.
        dialogs.onModal = [&](QDialog& form) {
            if (auto* preview = qobject_cast<TPreviewFrm*>(&form)) {
                // If no tab text matches, the preview keeps its current tab.
                for (int i = 0; i < preview->Tabs->count(); ++i)
                    if (preview->Tabs->tabText(i) == QLatin1String(shot.tab))
                        preview->Tabs->setCurrentIndex(i);
                preview->show();
                // Pending events are processed so the shown preview has painted before it is
                // grabbed.
                QCoreApplication::processEvents();
                save(*preview, QLatin1String(shot.name));
            }
            return int(QDialog::Rejected);
        };
        TSitesPage& sites = *main.SitesSheet;
        // Every row whose site name matches opens a preview, so duplicate names save the same name
        // again.
        for (int row = 0; row < sites.rowCount(); ++row)
            if (sites.cell(row, selection::SiteCol) == QLatin1String(shot.site))
                main.PreviewSubmission(row);
    }
    dialogs.onModal = kept;
}
