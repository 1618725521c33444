/*
 * Builds a mailto URL from an address and opens it in the desktop's mail program, refusing
 * addresses with control characters.
 */
#include "MailTo.h"

#include <QDesktopServices>

#include <algorithm>

#include "UserNotification.h"

QUrl MailToUrl(const QString& address)
{
    const bool hasControl = std::any_of(address.begin(), address.end(),
                                        [](QChar c) { return c.category() == QChar::Other_Control; });
    if (hasControl)
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the text literally, so a '%' in it is encoded rather than read as an
    // escape.
    url.setPath(address, QUrl::DecodedMode);
    return url;
}

void SendMailTo(const QString& address)
{
    if (address.isEmpty())
        return;
    const QUrl url = MailToUrl(address);
    if (!url.isValid() || url.isEmpty()) {
        ShowMessage("The e-mail address contains a control character, so no message can be written to it.");
        return;
    }
    QDesktopServices::openUrl(url);
}
