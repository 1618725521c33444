#include "ModalDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

void WhenModal(std::function<bool(QWidget&)> action)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool done = modal != nullptr && modal->isVisible() && action(*modal);
        if (!done && clock->elapsed() < 5000)
            return;
        if (!done)
            ADD_FAILURE() << "no matching modal window appeared";
        timer->stop();
        timer->deleteLater();
    });
    timer->start(10);
}
