#pragma once
// The narrow panel beside the work surface while its Start tab is current: a header, links to
// the maker's pages and the manual, the newsletter invitation, and the maker's news below.
// Every show fetches the news again one second later, so a returning user sees fresh items.

#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;
namespace MrvHelper {
class IconLabel;
class NewsFeedLabel;
}

class Ui_StartSideBar
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* wiAreaInfos = nullptr;
    QLabel* lbInfos = nullptr;
    QWidget* wiInfo[6] = {};
    MrvHelper::IconLabel* icInfoMyMrv = nullptr;
    QLabel* lbInfoMyMrv = nullptr;
    MrvHelper::IconLabel* icInfoHelp = nullptr;
    QLabel* lbInfoHelp = nullptr;
    MrvHelper::IconLabel* icInfoHelpPdf = nullptr;
    QLabel* lbInfoHelpPdf = nullptr;
    MrvHelper::IconLabel* icInfoVideos = nullptr;
    QLabel* lbInfoVideos = nullptr;
    MrvHelper::IconLabel* icInfoPrg = nullptr;
    QLabel* lbInfoPrg = nullptr;
    QLabel* lbInfoNewsletter = nullptr;
    QLabel* lbNews = nullptr;
    QScrollArea* scrollArea_2 = nullptr;
    QWidget* wiAreaNews = nullptr;
    MrvHelper::NewsFeedLabel* lbNewsFeed = nullptr;

    void setupUi(QWidget* sideBar);
    void retranslateUi(QWidget* sideBar);

private:
    void addLinkRow(int row, const char* name, MrvHelper::IconLabel*& icon, QLabel*& label);
};

class StartSideBar : public QWidget
{
    Q_OBJECT

public:
    // The time between a show and its news request.
    static const int kNewsDelayMs = 1000;

    explicit StartSideBar(QWidget* parent = nullptr);
    ~StartSideBar() override;

    const Ui_StartSideBar& ui() const { return *m_ui; }

    // The feed address for a language; the web site's feed unless a different template is set.
    static QString newsFeedAddress(const QString& language);
    // Replaces the feed template ("%1" is the language) for side bars built afterwards; an empty
    // text restores the web site's feed. Lets a test program keep every side bar off the network.
    static void setNewsFeedTemplate(const QString& addressTemplate);

protected:
    void showEvent(QShowEvent* event) override;
    // Through the style, so that the application style sheet gives the side bar its background.
    void paintEvent(QPaintEvent* event) override;

private:
    void hideSwitchedOffRows();
    void setIcons();
    void makeLinks(const QString& language);

    Ui_StartSideBar* m_ui;
};
