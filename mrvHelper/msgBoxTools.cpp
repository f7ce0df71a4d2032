/*
 * Builds, runs and destroys a QMessageBox in one call. execMsgBox sets icon, title, texts, buttons
 * and an optional check box, and relabels Save and Discard through QCoreApplication::translate. It
 * also adds a spacer to the box's grid layout so long lines aren't wrapped early. msgBoxHelper
 * fixes the translation context, and the four show functions only choose the icon.
 */
#include "mrvHelper/msgBoxTools.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace MrvHelper {

namespace {

QString plainText(const QString& text)
{
    // HTML is reduced to its plain text so tags and entities don't count towards the measured
    // width; anything else is returned as it is.
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// The platform's box wraps its texts at a narrow width, which breaks paths into pieces every
// few words. The text column is widened to the longest line, up to about 80 characters and
// never beyond the bulk of the screen.
void widenForLongLines(QMessageBox& box, const QString& text, const QString& informativeText)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // A layout that is not a grid leaves the box at its own width.
    if (!grid)
        return;
    const QFontMetrics metrics(box.font());
    int longest = 0;
    // Measures every line of both texts in the box's font; the longest sets the width.
    for (const QString& t : {plainText(text), plainText(informativeText)}) {
        for (const QString& line : t.split(QLatin1Char('\n')))
            longest = qMax(longest, metrics.horizontalAdvance(line));
    }
    // Example: an average character width of 7 gives 560; on a screen 1920 wide the limit is 1152,
    // so 560 stays.
    int cap = 80 * metrics.averageCharWidth();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        cap = qMin(cap, screen->availableGeometry().width() * 6 / 10);
    const int iconRoom = box.iconPixmap().width() + metrics.averageCharWidth() * 4;
    // Continuing the example: a 900 px line is capped at 560, and a 32 px icon adds 32 + 28,
    // giving a 620 px spacer.
    const int wanted = qMin(longest, cap) + iconRoom;
    // The spacer takes a new row across all columns. Its minimum width is a floor for the layout,
    // and its fixed zero height adds no vertical room.
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

QMessageBox::StandardButton execMsgBox(const char* translationContext, QWidget* parent, QMessageBox::Icon icon,
                                       const QString& title, const QString& text, const QString& informativeText,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QCheckBox* checkBox)
{
    // On the stack, so the box and any check box it took over are destroyed when this returns.
    QMessageBox box(parent);
    box.setIcon(icon);
    // Without a title of its own the box names the program, not the program file (macOS shows
    // no title at all).
    box.setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    box.setText(text);
    box.setInformativeText(informativeText);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    if (checkBox)
        box.setCheckBox(checkBox);
    // button() returns null for buttons outside the set, hence the flag test; this must follow
    // setStandardButtons, which creates the buttons.
    if (buttons & QMessageBox::Save)
        box.button(QMessageBox::Save)->setText(QCoreApplication::translate(translationContext, "&Speichern"));
    if (buttons & QMessageBox::Discard)
        box.button(QMessageBox::Discard)->setText(QCoreApplication::translate(translationContext, "&Verwerfen"));
    // After setIcon, so the icon's pixmap width enters the measurement.
    widenForLongLines(box, text, informativeText);
    // exec answers with the standard button that closed the box, cast back to its enum.
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton msgBoxHelper(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, const QString& informativeText,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton)
{
    // All four show functions thus share one translation context for the two button labels.
    return execMsgBox("MrvHelper::msgBoxHelper", parent, icon, title, text, informativeText, buttons, defaultButton,
                      nullptr);
}

QMessageBox::StandardButton showMsgBoxCrit(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    return msgBoxHelper(parent, QMessageBox::Critical, title, text, informativeText, buttons, defaultButton);
}

QMessageBox::StandardButton showMsgBoxInfo(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    return msgBoxHelper(parent, QMessageBox::Information, title, text, informativeText, buttons, defaultButton);
}

QMessageBox::StandardButton showMsgBoxQuestion(QWidget* parent, const QString& title, const QString& text,
                                               const QString& informativeText, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return msgBoxHelper(parent, QMessageBox::Question, title, text, informativeText, buttons, defaultButton);
}

QMessageBox::StandardButton showMsgBoxWarning(QWidget* parent, const QString& title, const QString& text,
                                              const QString& informativeText, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    return msgBoxHelper(parent, QMessageBox::Warning, title, text, informativeText, buttons, defaultButton);
}

} // namespace MrvHelper
