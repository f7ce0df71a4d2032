#pragma once
// What the action buttons share: binding a button to a QAction so that it follows the action's
// changes and triggers it when clicked.

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

namespace MrvHelper {

// Rebinds w from the action held in bound to a and refreshes w through updateSlot. Binding the
// action that is already bound only refreshes; binding null unbinds and keeps w's look.
template <class W>
void rebindAction(W* w, QPointer<QAction>& bound, QAction* a, bool triggerOnClick,
                  void (W::*updateSlot)())
{
    QAction* old = bound.data();
    if (old && old != a) {
        QObject::disconnect(old, &QAction::changed, w, updateSlot);
        QObject::disconnect(w, &QAbstractButton::clicked, old, &QAction::trigger);
    }
    bound = a;
    (w->*updateSlot)();
    if (a && a != old) {
        QObject::connect(a, &QAction::changed, w, updateSlot);
        if (triggerOnClick)
            QObject::connect(w, &QAbstractButton::clicked, a, &QAction::trigger);
    }
}

// The action's text, without any "&" when mnemonics are off.
inline QString actionButtonText(const QAction* a, bool mnemonicsEnabled)
{
    QString text = a->text();
    if (!mnemonicsEnabled)
        text.remove(QLatin1Char('&'));
    return text;
}

} // namespace MrvHelper
