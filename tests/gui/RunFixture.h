#pragma once

#include "ProgramFixture.h"
#include "QtPrinters.h"
#include "RunProfiles.h"

#include "platform/TextFile.h"
#include "run/SubmitPage.h"
#include "selection/SiteSelection.h"
#include "selection/SitesPage.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace run_test {

inline QStringList itemsOf(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace run_test

// Whole runs on the real window: one company and one application (PhotoTidy)
// and the engines a test names in sites_, which the program loads at
// start-up.
class RunFixture : public ProgramFixture {
protected:
    QStringList sites_;

    // The company Acme Software with its one application PhotoTidy, whose
    // archive holds archive; moreAppLines ("KEY=value\r\n") join its profile.
    void writeCompanyAndApp(const QByteArray& archive, const QString& moreAppLines = {}) {
        dir.write(QStringLiteral("archive/phototidy.exe"), archive);
        dir.write(QStringLiteral("companies/companies.dat"), "Acme Software\r\n");
        dir.write(QStringLiteral("companies/Acme Software.dat"),
                  "[COMPANY]\r\nCONAME=Acme Software\r\nCONTACT=Ann Smith\r\nCEMAIL=ann@acme.example\r\n");
        dir.write(QStringLiteral("data/Acme Software Apps.dat"), "PhotoTidy\r\n");
        dir.write(QStringLiteral("data/PhotoTidy.dat"),
                  platform::text::toCp1252(QStringLiteral("[APPINFO]\r\nNAME=PhotoTidy\r\nFILENAME=phototidy.exe\r\n"
                                                          "8CHAR=phototdy\r\nVERSION=2.1\r\nPLATFORM=Windows 95\r\n"
                                                          "DSTATUS=Author\r\nSTATUS=Shareware\r\n") +
                                           moreAppLines + QStringLiteral("PATH=") +
                                           dir.file(QStringLiteral("archive/phototidy.exe")) + QStringLiteral("\r\n")));
    }

    // Starts the program on the prepared folder and shows the Submit page,
    // with nothing unsaved and the verification dialog accepted.
    TMainFrm* open() {
        QString list;
        for (const QString& site : sites_)
            list += site + QStringLiteral("\r\n");
        dir.write(QStringLiteral("sites/Sites.dat"), platform::text::toCp1252(list));
        TMainFrm* w = start();
        run_test::showProfilesByHand(*w, dir.path());
        w->setActivePage(w->SubmitSheet);
        w->model().AppSaved = w->model().CompanySaved = w->model().EngineSaved = true;
        dialogs.clear();
        dialogs.onModal = [](QDialog& form) {
            return form.objectName() == QLatin1String("SubmissionVerifyFrm") ? int(QDialog::Accepted)
                                                                              : int(QDialog::Rejected);
        };
        return w;
    }

    TSubmitPage* page() const { return main()->SubmitSheet; }
    void submit() { QTest::mouseClick(page()->submitBtn, Qt::LeftButton); }
    QStringList runLog() const { return run_test::itemsOf(page()->log); }

    // A cell of the Sites grid in the row of site.
    QString cell(const QString& site, int column) const {
        TSitesPage* sites = main()->SitesSheet;
        for (int r = 0; r < sites->rowCount(); ++r)
            if (sites->cell(r, selection::SiteCol) == site)
                return sites->cell(r, column);
        return QStringLiteral("<no row>");
    }
};
