#pragma once
// Options page for program instances and the network proxy, bound to a copy of the program
// options.

#include <QWidget>

class AppConfig;
class Ui_ConfigExpertPage;
namespace MrvHelper {
class GuiDataSync;
}

class ConfigExpertPage : public QWidget
{
    Q_OBJECT

public:
    ConfigExpertPage(MrvHelper::GuiDataSync* binder, AppConfig* config, QWidget* parent);
    ~ConfigExpertPage() override;

public slots:
    void on_updateGui();

private:
    Ui_ConfigExpertPage* m_ui;
    AppConfig* m_config;
};
