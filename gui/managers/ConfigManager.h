#pragma once
// The settings action of the menu bar. It runs the options dialog on copies of the program
// options and of the sound configuration and takes both over when the user confirms.

#include <QObject>
#include <QPointer>
#include <QVector>

class AppConfig;
class QAction;
class QWidget;
class SoundManagConfig;

class ConfigManager : public QObject
{
    Q_OBJECT

public:
    enum ActionNumber { ActConfig = 0 };
    // The names by which the options dialog knows its pages and a caller chooses the first one.
    static const QString kExpertPage;
    static const QString kPlaybackPage;

    explicit ConfigManager(QPointer<ConfigManager>& self);
    ~ConfigManager() override;

    // The action with that index; null for any other index.
    QAction* action(int index) const;

    // Runs the options dialog on the program's options and sound configuration, showing `page`
    // first (empty: the page the dialog remembers).
    void showConfigDlg(const QString& page);

    // Runs the options dialog modally on the two records, which change only when the user
    // confirms with OK. Answers whether the user did.
    static bool editConfigs(AppConfig& appConfig, SoundManagConfig& soundConfig, const QString& page,
                            QWidget* parent);

public slots:
    void on_config();

private:
    QVector<QAction*> m_actions;
};
