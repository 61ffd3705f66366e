/*
 * Builds the company page and keeps its combo box of company names in step with one ".dat" profile
 * per company, each holding section COMPANY with CONAME, BHSID and the twelve contact fields
 * registered by addField. Program-driven selections go through selectCompany under the selecting_
 * flag, so only a user pick reaches compnameChange. Each completed change of company ends in
 * afterCompanyChanged, which records shownIndex_ and emits companyShown. Any text change clears
 * model_.CompanySaved and SaveCompany sets it again. Before another company replaces the one
 * shown, the SettleAppEdits callback may cancel the change.
 */
#include "CompanyInfoPage.h"

#include "FieldFilter.h"
#include "NameEntry.h"
#include "PageSupport.h"
#include "ProfileRules.h"
#include "platform/FileOps.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "model/Workspace.h"
#include "platform/Cursor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Every key read or written by this page lives in this one INI section.
const QString Section = QStringLiteral("COMPANY");

// True when the platform name rules raise no objection; LoadCompany skips an entry that fails this
// instead of building a path from it.
bool usableName(const QString& name) {
    return platform::files::invalidNameReason(name, platform::files::NameKind::Company).isEmpty();
}

// Pixel layout: row n of addField sits at y = 10 + 27·n, so the first contact field (n = 1) is at
// y 37, just under the company combo at y 10.
constexpr int LabelX = 8, LabelWidth = 150, FieldX = 160, FieldWidth = 280, RowHeight = 22, RowPitch = 27;

} // namespace

TCompanyInfoPage::TCompanyInfoPage(Workspace& main, QWidget* parent) : QWidget(parent), model_(main) {
    setObjectName(QStringLiteral("CompanyInfoSheet"));
    using profiles::FieldFilter;
    using profiles::TypedKeys;

    auto* label = new QLabel(QStringLiteral("Company Name"), this);
    label->setObjectName(QStringLiteral("compnameLbl"));
    label->setGeometry(LabelX, 10, LabelWidth, RowHeight);
    compname = new QComboBox(this);
    compname->setObjectName(QStringLiteral("compname"));
    compname->setGeometry(FieldX, 10, FieldWidth, RowHeight);
    compname->setToolTip(QStringLiteral("Click on the New Company button to create a new company profile."));
    FieldFilter::install(compname, TypedKeys::None, model_.dialogs());
    // Program-driven index changes run with selecting_ set and are ignored here; only a user pick
    // runs compnameChange, wrapped in runHandler with the dialogs.
    connect(compname, &QComboBox::currentIndexChanged, this, [this] {
        if (!selecting_)
            profiles::runHandler(model_.dialogs(), [this] { compnameChange(); });
    });

    // The order of these calls sets both the row order on screen and the key order of
    // profileValues and of the written profile.
    conname = addField("conname", "CONTACT", "Contact Name");
    contitle = addField("contitle", "CTITLE", "Contact Title");
    conmail = addField("conmail", "CEMAIL", "Contact E-Mail");
    conphone = addField("conphone", "CPHONE", "Contact Phone");
    confax = addField("confax", "CFAX", "Contact Fax");
    conaddr = addField("conaddr", "CADDR", "Contact Address");
    concity = addField("concity", "CCITY", "Contact City");
    constate = addField("constate", "CSTATE", "Contact State/Province");
    conzip = addField("conzip", "CZIP", "Contact Postal (Zip)");
    concountry = addField("concountry", "CCOUNTRY", "Contact Country");
    concountry->setToolTip(QStringLiteral("The two-letter identifier of the country, such as US or DE."));
    pubpage = addField("pubpage", "CURL", "Company Home Page");
    pubmail = addField("pubmail", "CCMAIL", "Company E-Mail");
    FieldFilter::install(pubpage, TypedKeys::NoSpace, model_.dialogs());
    FieldFilter::install(pubmail, TypedKeys::NoSpace, model_.dialogs());

    // A null handler leaves the button without a click connection, as for BHSIDBtn.
    auto button = [this](const char* name, const char* caption, int y, void (TCompanyInfoPage::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(456, y, 124, 26);
        if (handler)
            connect(b, &QPushButton::clicked, this, [this, handler] {
                profiles::runHandler(model_.dialogs(), [this, handler] { (this->*handler)(); });
            });
        return b;
    };
    NewCompanyBtn = button("NewCompanyBtn", "New Company", 9, &TCompanyInfoPage::NewCompany);
    DeleteCompanyBtn = button("DeleteCompanyBtn", "Delete Company", 41, &TCompanyInfoPage::DeleteCompany);
    SaveCompanyBtn = button("SaveCompanyBtn", "Save Company", 73, &TCompanyInfoPage::SaveCompany);
    BHSIDBtn = button("BHSIDBtn", "BHS ID#", 145, nullptr);
    BHSIDBtn->setToolTip(QStringLiteral("Click to browse/create a Beverly Hills Software account.  This is required "
                                        "for all submissions to the Beverly Hills Software 32 bit download center."));
}

QLineEdit* TCompanyInfoPage::addField(const char* name, const char* key, const char* caption) {
    // fields_.size() counts the fields added before this one, so the third call (size 2) gives row
    // 3: y = 10 + 27·3 = 91.
    const int y = 10 + RowPitch * (static_cast<int>(fields_.size()) + 1);
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(QLatin1String(name) + QStringLiteral("Lbl"));
    label->setGeometry(LabelX, y, LabelWidth, RowHeight);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(FieldX, y, FieldWidth, RowHeight);
    label->setBuddy(edit);
    // Loading a profile changes the texts too, and counts as an edit.
    connect(edit, &QLineEdit::textChanged, this, [this] { model_.CompanySaved = false; });
    fields_.append({QLatin1String(key), edit});
    return edit;
}

QString TCompanyInfoPage::companyName() const {
    return compname->currentText();
}

// Plain concatenation, so CompaniesDir must already end in its separator; the company Acme gives
// CompaniesDir + "Acme.dat".
QString TCompanyInfoPage::profilePath(const QString& company) const {
    return model_.GWide.CompaniesDir + company + QStringLiteral(".dat");
}

// Read back from the combo box, so the names include imported entries that are not yet in the
// saved list.
QStringList TCompanyInfoPage::companyList() const {
    QStringList names;
    for (int i = 0; i < compname->count(); ++i)
        names << compname->itemText(i);
    return names;
}

void TCompanyInfoPage::selectCompany(int index) {
    // FlagScope puts selecting_ back afterwards; the index change therefore does not run
    // compnameChange, and the caller loads the profile itself.
    const profiles::FlagScope programmatic(selecting_);
    compname->setCurrentIndex(index);
}

QList<QPair<QString, QString>> TCompanyInfoPage::profileValues() const {
    // CONAME and BHSID lead, then the contact fields in addField order; BHSID comes from the
    // model, not from a widget.
    QList<QPair<QString, QString>> values{{QStringLiteral("CONAME"), companyName()},
                                          {QStringLiteral("BHSID"), model_.BHSID}};
    for (const auto& [key, edit] : fields_)
        values.append({key, edit->text()});
    return values;
}

void TCompanyInfoPage::LoadCompanyList() {
    const QStringList sorted = model_.GWide.LoadCompanyList();
    {
        // Filling the combo with selecting_ set keeps clear() and addItems from firing
        // compnameChange for each index change.
        const profiles::FlagScope programmatic(selecting_);
        compname->clear();
        compname->addItems(sorted);
    }
    if (compname->count() > 0) {
        selectCompany(0);
        LoadCompany();
    }
    // With no companies nothing is loaded and the index stays -1, which shownIndex_ records as no
    // company shown.
    shownIndex_ = compname->currentIndex();
}

void TCompanyInfoPage::LoadCompany() {
    // While Loading is set, as NewCompany does while it clears the fields, nothing is read.
    if (model_.Loading)
        return;
    const platform::BusyCursor busy;
    const QString path = profilePath(companyName());
    // Returns quietly, leaving the fields as they were, when the name is empty, not a legal file
    // name, or has no profile file yet.
    if (companyName().isEmpty() || !usableName(companyName()) || !platform::files::fileExists(path))
        return;
    const platform::IniFile profile(path);
    // The name shown stays the list's entry: "CONAME" only repeats it.
    model_.BHSID = profile.readString(Section, QStringLiteral("BHSID"));
    for (const auto& [key, edit] : fields_)
        edit->setText(profile.readString(Section, key));
}

void TCompanyInfoPage::SaveCompany() {
    const QString name = companyName();
    if (name.isEmpty())
        return;
    const platform::BusyCursor busy;
    // If writeProfile throws, the list file and CompanySaved are left as they were, since those
    // steps come after it.
    writeProfile(name, profileValues());
    // An imported company joins the list file only when it is saved; the other imports still
    // pending are left out, so with X and Y pending, saving X writes a list holding X but not Y.
    if (unsavedListEntries_.contains(name)) {
        QStringList names = companyList();
        for (const QString& pending : std::as_const(unsavedListEntries_))
            if (pending != name)
                names.removeOne(pending);
        model_.GWide.SaveCompanyList(names);
        unsavedListEntries_.removeAll(name);
    }
    model_.CompanySaved = true;
}

void TCompanyInfoPage::showImportedCompany(const QString& name, const QMap<QString, QString>& values) {
    // Exact, case-sensitive match: "acme" is a different entry from "Acme".
    const int index = compname->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // When the import targets the company already shown, its current edits stay and only the
    // imported keys overwrite them; there is no load and no change notice.
    const bool alreadyShown = index >= 0 && index == compname->currentIndex();
    // A new name goes in at its sorted place and is remembered as unsaved; the fields are cleared
    // since it has no profile yet.
    if (index < 0) {
        const int position = profiles::sortedPosition(companyList(), name);
        {
            const profiles::FlagScope programmatic(selecting_);
            compname->insertItem(position, name);
        }
        unsavedListEntries_ << name;
        selectCompany(position);
        ClearCompanyFields();
    } else if (!alreadyShown) {
        selectCompany(index);
        LoadCompany();
    }
    // Only keys present in values are set. CONAME and BHSID are not in fields_, so values for them
    // are ignored here.
    for (const auto& [key, edit] : fields_)
        if (values.contains(key))
            edit->setText(values.value(key));
    // Set even when values is empty, so the imported company counts as unsaved.
    model_.CompanySaved = false;
    if (!alreadyShown)
        afterCompanyChanged();
}

void TCompanyInfoPage::writeProfile(const QString& name, const QList<QPair<QString, QString>>& values) const {
    const QString path = profilePath(name);
    // Checked before the IniFile is opened, so an illegal name never produces a file.
    profiles::ensureWritableName(name, platform::files::NameKind::Company, path);
    platform::IniFile profile(path);
    for (const auto& [key, value] : values)
        profile.writeString(Section, key, value);
    profile.updateFile();
}

void TCompanyInfoPage::NewCompany() {
    const QString name =
        profiles::askNewName(model_.dialogs(), window(), QStringLiteral("New Company Name"), [this](const QString& entered) {
            if (companyList().contains(entered)) {
                model_.dialogs().errorDialog(QStringLiteral("COMPANY NAME DUPLICATE"),
                                      QStringLiteral("The company name you entered is already on the list!"),
                                      QString());
                return false;
            }
            return profiles::fileNameAccepted(model_.dialogs(), QStringLiteral("COMPANY NAME INVALID"), entered,
                                              platform::files::NameKind::Company);
        });
    // A cancelled name entry and a cancelled settle of the shown application both stop here,
    // before anything is written.
    if (name.isEmpty() || !appEditsSettled())
        return;

    // The new profile (only the name) first, then the list: when either
    // cannot be written, the page, the list and the applications shown stay
    // with the company shown before.
    QStringList names = companyList();
    // Relies on names being sorted without regard to case; inserting "beta" into [Alpha, Gamma]
    // gives position 1.
    const int position = profiles::sortedPosition(names, name);
    names.insert(position, name);
    {
        const platform::BusyCursor busy;
        QList<QPair<QString, QString>> empty{{QStringLiteral("CONAME"), name}, {QStringLiteral("BHSID"), QString()}};
        for (const auto& field : fields_)
            empty.append({field.first, QString()});
        // Taken before writing, so a failed list save deletes the profile only when this call
        // created it.
        const bool hadProfile = platform::files::fileExists(profilePath(name));
        writeProfile(name, empty);
        try {
            model_.GWide.SaveCompanyList(names);
        } catch (...) {
            if (!hadProfile)
                platform::files::deleteFile(profilePath(name));
            // Rethrown after the cleanup, before the combo or the fields have been touched.
            throw;
        }
    }

    {
        // Loading keeps LoadCompany from reading anything while the new entry is selected and its
        // fields cleared.
        const profiles::FlagScope loading(model_.Loading);
        {
            const profiles::FlagScope programmatic(selecting_);
            compname->insertItem(position, name);
        }
        selectCompany(compname->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        ClearCompanyFields();
    }
    // The profile written above holds what the page shows now.
    model_.CompanySaved = true;
    afterCompanyChanged();
}

void TCompanyInfoPage::DeleteCompany() {
    const QString name = companyName();
    if (name.isEmpty())
        return;
    model_.dialogs().beep();
    if (model_.dialogs().yesNo(QStringLiteral("Delete This Company ?")) != platform::Dialogs::Answer::Yes)
        return;
    // The settle comes after the confirmation, so a declined deletion never asks about the
    // application.
    if (!appEditsSettled())
        return;

    const platform::BusyCursor busy;
    QStringList names = companyList();
    const int index = names.indexOf(name);
    if (index >= 0)
        names.removeAt(index);
    // The list file is written before the combo changes, so a write failure leaves the page as it
    // was; the company's profile file is not deleted here.
    model_.GWide.SaveCompanyList(names);
    {
        const profiles::FlagScope programmatic(selecting_);
        compname->removeItem(index);
    }
    if (compname->count() > 0) {
        // The first remaining company is shown, not the neighbour of the deleted one.
        selectCompany(0);
        LoadCompany();
    } else {
        // No company left: nothing is shown, so there is nothing to save.
        selectCompany(-1);
        ClearCompanyFields();
        model_.CompanySaved = true;
    }
    afterCompanyChanged();
}

void TCompanyInfoPage::ClearCompanyFields() {
    for (const auto& field : fields_)
        field.second->clear();
    model_.BHSID.clear();
}

void TCompanyInfoPage::compnameChange() {
    const int wanted = compname->currentIndex();
    // Skipped while loading, when no company was shown before (shownIndex_ -1), or when the index
    // did not really change.
    if (!model_.Loading && shownIndex_ >= 0 && shownIndex_ != wanted) {
        // The question is about the company still shown: saving the
        // application then stores that company's profile with it.
        selectCompany(shownIndex_);
        if (!appEditsSettled())
            return; // cancelled: the company shown stays, with its application
        selectCompany(wanted);
    }
    // Also runs while Loading is set, when LoadCompany returns at once.
    LoadCompany();
    if (!model_.Loading)
        afterCompanyChanged();
}

bool TCompanyInfoPage::appEditsSettled() const {
    // With no callback set there is nothing to settle, so the change goes ahead.
    return !SettleAppEdits || SettleAppEdits();
}

void TCompanyInfoPage::afterCompanyChanged() {
    // Updated here and in LoadCompanyList, so compnameChange can put this company back while the
    // settle question is asked.
    shownIndex_ = compname->currentIndex();
    emit model_.companyShown(companyName());
}
