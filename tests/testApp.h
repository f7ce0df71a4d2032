#pragma once
// One application object of the given type for a whole test program, with settings kept in a
// temporary folder so that no test touches the user's real settings. Included through
// tests/guiTestApp.h (widgets) or tests/coreTestApp.h (no widgets).

#include <QColor>
#include <QCoreApplication>
#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for the Qt values the tests compare.
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << qUtf8Printable(s);
}
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << qUtf8Printable(s) << '"';
}
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << qUtf8Printable(c.name(QColor::HexArgb));
}
inline void PrintTo(const QSize& s, std::ostream* os)
{
    *os << s.width() << 'x' << s.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}

template <class Application>
class TestAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char arg0[] = "mrv-gui-test";
        static char* argv[] = {arg0, nullptr};
        QStandardPaths::setTestModeEnabled(true);
        m_settingsDir = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir->path());
        QCoreApplication::setOrganizationName(QStringLiteral("mrv-test"));
        QCoreApplication::setApplicationName(QStringLiteral("mrv-gui-test"));
        m_app = new Application(argc, argv);
    }
    void TearDown() override
    {
        delete m_app;
        delete m_settingsDir;
    }

private:
    Application* m_app = nullptr;
    QTemporaryDir* m_settingsDir = nullptr;
};
