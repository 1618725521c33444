#pragma once

#include <QString>
#include <QUrl>

// The "mailto:" address of an e-mail text: the text is the URL's path, so
// every character is percent-encoded and none can reach a shell. Invalid
// (an empty URL) when the text holds a control character.
QUrl MailToUrl(const QString& address);

// The mail buttons of the record dialogs: nothing for an empty address, a
// message for one that holds a control character, else the desktop's mail
// program opens a new message to the address.
void SendMailTo(const QString& address);
