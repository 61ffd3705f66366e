#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the BHS account dialogs send to and read from the BHS web server,
// without any widget.
namespace online::bhs {

// The two pages of the BHS server, below the base address of "services.ini".
inline const QString AccountListPage = QStringLiteral("/additem1.asp");
inline const QString NewAccountPage = QStringLiteral("/additem2.asp");
QString pageUrl(const QString& baseUrl, const QString& page);

// An answer beyond this many bytes is not collected further: a page that
// never ends must not fill the memory before the dialog's timer stops it.
inline constexpr qsizetype MaxResponseBytes = qsizetype(32) << 20;

// The separator of the two columns of an account entry.
inline constexpr QChar ColumnSeparator = QChar(0xB1);

struct Account {
    QString name;
    QString number;
    // The entry as one text, name and number with the separator between.
    QString entry() const { return name + ColumnSeparator + number; }
};

// The account list page, decoded as Windows-1252: every line that starts
// with "<option value=" and has no "value="0"" is one account; its number is
// the text between the line's first two double quotes, its name everything
// after the line's first ">". A line whose number cannot be read (no quotes,
// no closing quote, nothing between them) is left out.
QList<Account> parseAccountList(const QString& page);

// The new account's number: in the first line holding value" (value=
// followed by a double quote), the text after that quote up to the next one.
// Empty when there is no such line or it has no closing quote.
QString parseNewAccountId(const QString& answer);

// The values of the new-account request, as the dialog's edits hold them.
struct NewAccount {
    QString name;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString zipCode;
    QString phone;
    QString email;
    QString ftpSite;
    QString webSite;
};

// A value of the form body: Windows-1252 bytes, with "%", "&", "+", "=" and
// control characters written as %XX so that a value cannot split or garble
// the form; everything else, blanks included, as it is.
QByteArray formValue(const QString& value);

// The body of the new-account request: the ten fields in the server's order,
// then "add= Submit".
QByteArray newAccountBody(const NewAccount& account);

} // namespace online::bhs
