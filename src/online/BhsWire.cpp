/*
 * Turns the account server's raw pages into data and builds the request body: pageUrl joins the
 * base address and a page, parseAccountList and parseNewAccountId read the answers the dialogs
 * collect, and formValue escapes each value that newAccountBody puts into the form.
 */
#include "BhsWire.h"

#include "platform/TextFile.h"

namespace online::bhs {

QString pageUrl(const QString& baseUrl, const QString& page) {
    // Trailing slashes are stripped so the page's leading one is not doubled: " base// " gives
    // "base" + page.
    QString base = baseUrl.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + page;
}

QList<Account> parseAccountList(const QString& page) {
    static const QString optionStart = QStringLiteral("<option value=");
    static const QString placeholder = QStringLiteral("value=\"0\"");
    QList<Account> accounts;
    for (const QString& line : platform::text::splitLines(page)) {
        if (!line.startsWith(optionStart) || line.contains(placeholder))
            continue;
        const qsizetype open = line.indexOf(QLatin1Char('"'));
        // The closing quote is searched only after an opening one is found.
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
        // Example: <option value="17">Name gives number "17" and name "Name"; value="" (closing
        // quote right after the opening one) is skipped.
        if (close < 0 || close == open + 1)
            continue;
        const qsizetype tagEnd = line.indexOf(QLatin1Char('>'));
        // With no ">" the account keeps its number and gets an empty name.
        accounts.append({tagEnd < 0 ? QString() : line.mid(tagEnd + 1), line.mid(open + 1, close - open - 1)});
    }
    return accounts;
}

QString parseNewAccountId(const QString& answer) {
    static const QString marker = QStringLiteral("value=\"");
    for (const QString& line : platform::text::splitLines(answer)) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        const qsizetype start = at + marker.size();
        const qsizetype close = line.indexOf(QLatin1Char('"'), start);
        // Only the first line holding the marker is used; if it has no closing quote the result is
        // empty, even when later lines would match.
        return close < 0 ? QString() : line.mid(start, close - start);
    }
    return {};
}

QByteArray formValue(const QString& value) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : platform::text::toCp1252(value)) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged. Example: "a&b" gives "a%26b", since 0x26 splits into
        // the hex digits 2 and 6.
        if (byte < 0x20 || byte == 0x7F || c == '%' || c == '&' || c == '+' || c == '=') {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

QByteArray newAccountBody(const NewAccount& a) {
    const std::pair<const char*, const QString*> fields[] = {
        {"name=", &a.name},       {"Address1=", &a.address1}, {"Address2=", &a.address2}, {"City=", &a.city},
        {"State=", &a.state},     {"Zipcode=", &a.zipCode},   {"phone=", &a.phone},       {"email=", &a.email},
        {"FTPSite=", &a.ftpSite}, {"WebSite=", &a.webSite}};
    QByteArray body;
    for (const auto& [name, value] : fields)
        body += name + formValue(*value) + '&';
    return body + "add= Submit";
}

} // namespace online::bhs
