#pragma once
// Puts back the application-wide state that a test changes and that outlives it, above all what
// building the GUI root sets up: the style sheet, the style, the palette, the application font,
// the window icon and the handler of the fatal error box; besides them the contents of the
// default settings and where the mouse stands. Every test of a program shares one application: a
// test that leaves the program's look behind changes what the next one paints, and a mouse left
// over a pane changes what the next one finds under it. A fixture holds the guard as its first
// member, so that it restores after everything else of the test has gone.

#include "ERR.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QVariantMap>

class AppStateGuard
{
public:
    AppStateGuard()
        : m_style(QApplication::style()), m_styleName(QApplication::style()->objectName()),
          m_styleSheet(qApp->styleSheet()), m_palette(QApplication::palette()), m_font(QApplication::font()),
          m_windowIcon(QApplication::windowIcon()), m_errReportHandler(errReportHandler()), m_settings(settings()),
          m_cursorPos(QCursor::pos())
    {
    }
    ~AppStateGuard()
    {
        // A style sheet wraps the style in a style of its own; without it the style beneath shows.
        if (qApp->styleSheet() != m_styleSheet)
            qApp->setStyleSheet(QString());
        // Setting a style deletes the one before, so the first style is made anew from its name
        // (the factory names its styles by their key).
        if (QApplication::style() != m_style)
            QApplication::setStyle(QStyleFactory::create(m_styleName));
        // Also takes back which colours count as set by the program, which the next style keeps.
        QApplication::setPalette(m_palette);
        if (QApplication::font() != m_font)
            QApplication::setFont(m_font);
        if (qApp->styleSheet() != m_styleSheet)
            qApp->setStyleSheet(m_styleSheet);
        if (QApplication::windowIcon().cacheKey() != m_windowIcon.cacheKey())
            QApplication::setWindowIcon(m_windowIcon);
        setErrReportHandler(m_errReportHandler);
        if (settings() != m_settings) {
            QSettings stored;
            stored.clear();
            for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it)
                stored.setValue(it.key(), it.value());
        }
        if (QCursor::pos() != m_cursorPos)
            QCursor::setPos(m_cursorPos);
    }
    AppStateGuard(const AppStateGuard&) = delete;
    AppStateGuard& operator=(const AppStateGuard&) = delete;

private:
    static QVariantMap settings()
    {
        const QSettings stored;
        QVariantMap values;
        for (const QString& key : stored.allKeys())
            values.insert(key, stored.value(key));
        return values;
    }

    QPointer<QStyle> m_style;
    QString m_styleName;
    QString m_styleSheet;
    QPalette m_palette;
    QFont m_font;
    QIcon m_windowIcon;
    ErrReportHandler m_errReportHandler;
    QVariantMap m_settings;
    QPoint m_cursorPos;
};
