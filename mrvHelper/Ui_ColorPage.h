/*
 * Builds the colour page inside a given widget. setupUi creates every child and arranges them in a
 * two-column grid, with left labels in column 0 and content in column 1, followed by a button row.
 * It then sets buddies and the tab order and calls retranslateUi for the texts. Each section gets
 * two labels, one above its content and one to its left, and both are placed in the grid. All
 * widgets are parented to the page; the struct only keeps pointers to them. retranslateUi
 * dereferences those pointers, so setupUi must run first.
 */
#pragma once
// The form of the colour page.

#include "mrvHelper/ColorBox.h"
#include "mrvHelper/ColorGrid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace MrvHelper {

class Ui_ColorPage
{
public:
    QVBoxLayout* mainLayout;
    QGridLayout* gridLayout;
    QLabel* lbTBMode0;
    QCheckBox* cbAlpha128;
    QLabel* lbLRMode0;
    QHBoxLayout* horizontalLayout;
    ColorBox* colbCurr;
    QWidget* wiSpace;
    QLabel* lbTranparenz;
    QSlider* slAlpha;
    QLabel* lbTBMode1;
    QVBoxLayout* verticalLayout_2;
    QLabel* lbLRMode1;
    ColorGrid* colgrBase;
    QLabel* lbTBMode2;
    QVBoxLayout* verticalLayout;
    QLabel* lbLRMode2;
    ColorGrid* colgrCustom;
    QHBoxLayout* horizontalLayout_2;
    QPushButton* buBlack;
    QPushButton* buWhite;
    QPushButton* buTransparent;
    QPushButton* buOther;

    void setupUi(QWidget* page)
    {
        // A name the caller has already set is kept.
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("MrvHelper__ColorPage"));
        page->resize(401, 285);
        mainLayout = new QVBoxLayout(page);
        mainLayout->setObjectName(QStringLiteral("mainLayout"));
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));

        // Row 0 holds the upper label of the current-colour section, row 1 the half-transparency
        // check box, and row 2 the left label beside the colour box row.
        lbTBMode0 = label(page, "lbTBMode0");
        gridLayout->addWidget(lbTBMode0, 0, 1);
        cbAlpha128 = new QCheckBox(page);
        cbAlpha128->setObjectName(QStringLiteral("cbAlpha128"));
        gridLayout->addWidget(cbAlpha128, 1, 1);
        lbLRMode0 = label(page, "lbLRMode0");
        gridLayout->addWidget(lbLRMode0, 2, 0);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        colbCurr = new ColorBox(page);
        colbCurr->setObjectName(QStringLiteral("colbCurr"));
        horizontalLayout->addWidget(colbCurr);
        wiSpace = new QWidget(page);
        wiSpace->setObjectName(QStringLiteral("wiSpace"));
        // A fixed 20×10 gap between the colour box and the transparency label.
        wiSpace->setFixedSize(20, 10);
        horizontalLayout->addWidget(wiSpace);
        lbTranparenz = label(page, "lbTranparenz");
        horizontalLayout->addWidget(lbTranparenz);
        slAlpha = new QSlider(page);
        slAlpha->setObjectName(QStringLiteral("slAlpha"));
        // The slider grows horizontally with stretch 1 and keeps a fixed height.
        QSizePolicy alphaPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        alphaPolicy.setHorizontalStretch(1);
        slAlpha->setSizePolicy(alphaPolicy);
        // The range is 0 to 255, with the minimum left at its default of 0, and the slider starts
        // at 255.
        slAlpha->setMaximum(255);
        slAlpha->setValue(255);
        slAlpha->setOrientation(Qt::Horizontal);
        horizontalLayout->addWidget(slAlpha);
        // An expanding spacer after the slider also takes space in the row.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayout, 2, 1);

        // Rows 3 and 4 repeat the pattern for the base grid: the upper label in row 3, and the
        // left label and the grid in row 4.
        lbTBMode1 = label(page, "lbTBMode1");
        gridLayout->addWidget(lbTBMode1, 3, 1);
        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        // The fixed 5 px spacer, together with top alignment, shifts the left label 5 px down and
        // keeps it at the top of its cell.
        verticalLayout_2->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
        lbLRMode1 = label(page, "lbLRMode1");
        lbLRMode1->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
        verticalLayout_2->addWidget(lbLRMode1);
        gridLayout->addLayout(verticalLayout_2, 4, 0);
        colgrBase = grid(page, "colgrBase");
        gridLayout->addWidget(colgrBase, 4, 1);

        // Rows 5 and 6 do the same for the custom colours.
        lbTBMode2 = label(page, "lbTBMode2");
        gridLayout->addWidget(lbTBMode2, 5, 1);
        verticalLayout = new QVBoxLayout();
        verticalLayout->setSpacing(0);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
        lbLRMode2 = label(page, "lbLRMode2");
        lbLRMode2->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
        verticalLayout->addWidget(lbLRMode2);
        gridLayout->addLayout(verticalLayout, 6, 0);
        colgrCustom = grid(page, "colgrCustom");
        gridLayout->addWidget(colgrCustom, 6, 1);
        mainLayout->addLayout(gridLayout);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        buBlack = button(page, "buBlack");
        buWhite = button(page, "buWhite");
        buTransparent = button(page, "buTransparent");
        buOther = button(page, "buOther");
        // The four buttons go left to right in this order, with a spacer taking the rest of the
        // row.
        for (QPushButton* b : {buBlack, buWhite, buTransparent, buOther})
            horizontalLayout_2->addWidget(b);
        horizontalLayout_2->addItem(new QSpacerItem(20, 13, QSizePolicy::Expanding, QSizePolicy::Minimum));
        mainLayout->addLayout(horizontalLayout_2);
        // The final expanding spacer keeps the content at the top of a taller page.
        mainLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

        // Buddies let the mnemonic in a label's text, such as &Transparenz or &Grundfarben, move
        // the focus to its slider or grid.
        lbTranparenz->setBuddy(slAlpha);
        lbLRMode1->setBuddy(colgrBase);
        lbLRMode2->setBuddy(colgrCustom);
        // Tab goes from the base grid to the custom grid, then through the four buttons, the check
        // box and the slider; the colour box is not in this chain.
        QWidget::setTabOrder(colgrBase, colgrCustom);
        QWidget::setTabOrder(colgrCustom, buBlack);
        QWidget::setTabOrder(buBlack, buWhite);
        QWidget::setTabOrder(buWhite, buTransparent);
        QWidget::setTabOrder(buTransparent, buOther);
        QWidget::setTabOrder(buOther, cbAlpha128);
        QWidget::setTabOrder(cbAlpha128, slAlpha);

        retranslateUi(page);
    }

    void retranslateUi(QWidget* page)
    {
        // The source texts are German, and translations come from the context used in tr.
        // lbLRMode2's text has a line break.
        page->setWindowTitle(tr("Form"));
        lbTBMode0->setText(tr("Aktuelle Farbe:"));
        cbAlpha128->setText(tr("&Halbtransparent"));
        lbLRMode0->setText(tr("Aktuelle Farbe:"));
        lbTranparenz->setText(tr("&Transparenz:"));
        lbTBMode1->setText(tr("Grundfarben:"));
        lbLRMode1->setText(tr("&Grundfarben:"));
        lbTBMode2->setText(tr("Benutzerdefinierte Farben:"));
        lbLRMode2->setText(tr("&Benutzerdefinierte\nFarben:"));
        buBlack->setText(tr("&Schwarz"));
        buWhite->setText(tr("&Weiß"));
        buTransparent->setText(tr("&Ungefüllt"));
        buOther->setText(tr("A&ndere..."));
    }

private:
    // Translations are looked up under the context MrvHelper::ColorPage, not under this struct's
    // name.
    static QString tr(const char* text)
    {
        return QCoreApplication::translate("MrvHelper::ColorPage", text);
    }
    // Each helper creates its widget as a child of the page and gives it the object name passed
    // in.
    static QLabel* label(QWidget* page, const char* name)
    {
        auto* l = new QLabel(page);
        l->setObjectName(QLatin1String(name));
        return l;
    }
    static QPushButton* button(QWidget* page, const char* name)
    {
        auto* b = new QPushButton(page);
        b->setObjectName(QLatin1String(name));
        return b;
    }
    static ColorGrid* grid(QWidget* page, const char* name)
    {
        auto* g = new ColorGrid(page);
        g->setObjectName(QLatin1String(name));
        // Wheel focus lets a grid take the focus by Tab, by click or by mouse wheel.
        g->setFocusPolicy(Qt::WheelFocus);
        return g;
    }
};

} // namespace MrvHelper
