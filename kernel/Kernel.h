#pragma once
// The root of the non-GUI side. It owns the score-library object, the channel through which
// documents ask the GUI, and the plug-in, document and sound managers, created in that order and
// deleted in the reverse one. The kernel never calls GUI code and never links Qt Widgets: when
// document code needs a progress display it emits a signal whose out parameter a GUI slot fills
// before the emit returns, and the tune library's dialogs come through the interface the GUI
// installs (kernel/sound/SoundDialogs.h).
// Reached program-wide through g_pKernel while it exists.

#include <QObject>
#include <QPointer>
#include <QString>

class CBackgrWorkGroup;
class CBackgrWorkProt;
class DocManager;
class PluginManager;
class RecogDocCom;
class SoundManager;
class StaffCore;

// What the kernel needs to know of the application around it; main fills it from the
// application object, tools and tests from their own folders.
struct KernelEnvironment
{
    QString language = QStringLiteral("de");
    QString pluginDir;
    // The short version shown in exported files, "1.0 - 00".
    QString version3;
    QString pyHomeDir;
    QString pyExtDir;
};

class Kernel : public QObject
{
    Q_OBJECT

public:
    // The score library's special folders that the kernel sets.
    enum SpecialDir { SpecialDirPyHome = 4, SpecialDirPyExt = 5 };

    explicit Kernel(const KernelEnvironment& environment = KernelEnvironment());
    // Closes every open document without asking, then deletes the managers in reverse order.
    ~Kernel() override;

    StaffCore* staffCore() const { return m_staffCore; }
    RecogDocCom* recogDocCom() const { return m_recogDocCom; }
    PluginManager* pluginManager() const;
    DocManager* docManag() const;
    SoundManager* soundManag() const;

    // A progress protocol (or a group of them) from the GUI, or null when no GUI answers. The
    // caller owns the result. The GUI's slot must be connected directly (same thread).
    CBackgrWorkProt* createBackgrWorkProt(const QString& sText);
    CBackgrWorkGroup* createBackgrWorkGroup(const QString& sText);

signals:
    void si_createBackgrWorkProt(QString sText, CBackgrWorkProt*& pWorkProt);
    void si_createBackgrWorkGroup(QString sText, CBackgrWorkGroup*& pWorkGroup);

private:
    void closeAllDocs();

    StaffCore* m_staffCore = nullptr;
    RecogDocCom* m_recogDocCom = nullptr;
    QPointer<PluginManager> m_pluginManager;
    QPointer<DocManager> m_docManager;
    QPointer<SoundManager> m_soundManager;
};

extern Kernel* g_pKernel;
