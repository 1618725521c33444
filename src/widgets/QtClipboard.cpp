/*
 * Clears the application clipboard or puts text on it, reading the std::string as UTF-8.
 */
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

void QtClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

void QtClipboard::SetText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
