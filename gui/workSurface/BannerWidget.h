#pragma once
// The strip above the work surface: the program icon and title on the left, the maker's logo on
// the right. Each of the three opens its page of the maker's web site when pressed; the link is
// also the element's tool tip, so the user sees where a click leads.

#include <QWidget>

class QLabel;
namespace MrvHelper {
class IconLabel;
}

class Ui_BannerWidget
{
public:
    MrvHelper::IconLabel* icPrg = nullptr;
    QLabel* lbPrg = nullptr;
    MrvHelper::IconLabel* icLogoMrv = nullptr;

    void setupUi(QWidget* banner);
    void retranslateUi(QWidget* banner);
};

class BannerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BannerWidget(QWidget* parent = nullptr);
    ~BannerWidget() override;

    // The product page for the icon and the title, the home page for the logo, in the language.
    static QString productLink(const QString& language);
    static QString homeLink(const QString& language);

    const Ui_BannerWidget& ui() const { return *m_ui; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // Through the style, so that the application style sheet gives the banner its background.
    void paintEvent(QPaintEvent* event) override;

private:
    void makeLink(QWidget* element, const QString& link);

    Ui_BannerWidget* m_ui;
};
