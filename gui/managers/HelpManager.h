#pragma once
// The program's one entry point for help: the help menu's actions (contents, keyword search, PDF
// manual), help targets (anchors in the manual) for dialogs, panels and "help:" links, all shown
// in the external help viewer.
//
// Help targets reach the viewer as part of a command line; only targets made of letters, digits,
// "_", "-" and "." are opened, so a link cannot pass anything else to the viewer.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

class QAction;
class QUrl;

namespace MrvHelper {
class QtAssistant;
}

// Where the help lives and in which language it is shown; the GUI root fills it from the
// application object.
struct HelpEnvironment
{
    QString language = QStringLiteral("de");
    // Folder of the help collection and the PDF manual.
    QString helpDir;
    // Folder below which the help viewer's folder lies.
    QString viewerBaseDir;
    QString variant;

    // The staged or installed tree around the running program: help/ and helpviewer/ beside bin/.
    static HelpEnvironment fromModuleDir();
};

class HelpManager : public QObject
{
    Q_OBJECT
public:
    enum ActionIndex { ActContents = 0, ActIndex = 1, ActPdf = 2 };

    HelpManager(QPointer<HelpManager>& self, const HelpEnvironment& environment = HelpEnvironment::fromModuleDir());
    ~HelpManager() override;

    QAction* action(int index) const;
    MrvHelper::QtAssistant* viewer() const { return m_viewer.get(); }

    // The manual page of the edition and language, with the target as anchor when given.
    QString pageUrl(const QString& target) const;
    QString pdfFile() const;
    static bool isValidTarget(const QString& target);

    // Sends si_help(QString) of the sound manager here.
    void connectSoundHelp(QObject* soundManager);

public slots:
    void openTarget(const QString& sTarget);
    void on_helpUrl(const QUrl& url);
    void on_helpContents();
    void on_helpIndex();
    void on_helpPdf();
    void on_soundHelp(const QString& sTarget);

private:
    void createActions();

    HelpEnvironment m_env;
    std::unique_ptr<MrvHelper::QtAssistant> m_viewer;
    QVector<QAction*> m_actions;
};
