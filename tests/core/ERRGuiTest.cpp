// The fatal report's hand-over to a widget application, without linking Qt Widgets: a stand-in
// application class carries the class name and the platform property that ERR looks for.
#include "ERR.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

// The application class is looked up by its class name, and platformName is read through the
// property system, so it is exposed as a constant property filled from the constructor.
class QApplication : public QCoreApplication {
    Q_OBJECT
    Q_PROPERTY(QString platformName READ platformName CONSTANT)
public:
    QApplication(int& argc, char** argv, const QString& platform)
        : QCoreApplication(argc, argv), m_platform(platform)
    {
    }
    QString platformName() const { return m_platform; }

private:
    QString m_platform;
};

namespace {

// Prints the title, whether the handler runs on the application thread, and the third line of the
// box text, which holds the message between two empty lines.
void reportingHandler(const QString& title, const QString& text)
{
    const bool onAppThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    std::fprintf(stderr, "BOX[%s|%s|%s]\n", qUtf8Printable(title), onAppThread ? "app thread" : "other thread",
                 qUtf8Printable(text.section('\n', 2, 2)));
}

// Runs inside the death-test child. Without fromWorker, ERR fires on the main thread before the
// event loop starts; otherwise a worker raises it while exec runs, and the box must be handed to
// the application thread. exit(0) is reached only if ERR did not end the process.
void errUnderWidgetApplication(const char* platform, bool fromWorker)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv, platform);
    setErrReportHandler(reportingHandler);
    if (!fromWorker)
        ERR("Main::run - Reason");
    QThread* worker = QThread::create([] { ERR("Worker::run - Reason"); });
    worker->start();
    app.exec();
    std::exit(0);
}

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

} // namespace

TEST(ErrReportGuiDeathTest, BoxIsShownOnTheApplicationThread)
{
    EXPECT_EXIT(errUnderWidgetApplication("xcb", false), ::testing::ExitedWithCode(1),
                HasSubstr("BOX[Schwerer Fehler|app thread|Main::run - Reason]"));
    // From a worker, the message is logged first, and the box still appears on the application
    // thread.
    EXPECT_EXIT(errUnderWidgetApplication("xcb", true), ::testing::ExitedWithCode(1),
                AllOf(HasSubstr("ERR: \"Worker::run - Reason\""),
                      HasSubstr("BOX[Schwerer Fehler|app thread|Worker::run - Reason]")));
}

TEST(ErrReportGuiDeathTest, OffscreenPlatformShowsNoBox)
{
    // The offscreen platform cannot show widgets, so the handler must not be called, though the
    // message is still logged.
    EXPECT_EXIT(errUnderWidgetApplication("offscreen", true), ::testing::ExitedWithCode(1),
                AllOf(HasSubstr("ERR: \"Worker::run - Reason\""), Not(HasSubstr("BOX["))));
}

#include "ERRGuiTest.moc"
