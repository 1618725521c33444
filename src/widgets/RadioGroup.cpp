/*
 * Reads and sets a group box's choice as the index of its checked radio button among the box's
 * direct children only, so buttons inside nested containers are not counted.
 */
#include "RadioGroup.h"

#include <QGroupBox>
#include <QRadioButton>

namespace {
QList<QRadioButton*> Items(const QGroupBox& group)
{
    return group.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}
} // namespace

int RadioGroupItemIndex(const QGroupBox& group)
{
    const QList<QRadioButton*> items = Items(group);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void SetRadioGroupItemIndex(QGroupBox& group, int index)
{
    const QList<QRadioButton*> items = Items(group);
    if (index >= 0 && index < items.size())
        items[index]->setChecked(true);
}
