#pragma once
// Small widgets of the program's own set: a fixed-size spacer, a widget with a given size hint,
// a combo box that knows whether its pop-up is open, a tree with a settable size hint and a
// widget that fills its background with a brush.

#include <QComboBox>
#include <QTreeWidget>
#include <QWidget>

class SpacerWidget : public QWidget {
    Q_OBJECT
public:
    SpacerWidget(int width, int height, QWidget* parent = nullptr);
    SpacerWidget(const QSize& size, QWidget* parent = nullptr);
};

class SizeHintWidget : public QWidget {
    Q_OBJECT
public:
    SizeHintWidget(int width, int height, QWidget* parent = nullptr);
    SizeHintWidget(const QSize& size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return m_sizeHint; }

private:
    QSize m_sizeHint;
};

class QComboBoxX : public QComboBox {
    Q_OBJECT
public:
    explicit QComboBoxX(QWidget* parent = nullptr) : QComboBox(parent) {}
    // True from the call of showPopup() until hidePopup() has closed the pop-up.
    bool isOpen() const { return m_open; }
    void showPopup() override;
    void hidePopup() override;

private:
    bool m_open = false;
};

class QTreeWidgetX : public QTreeWidget {
    Q_OBJECT
public:
    explicit QTreeWidgetX(QWidget* parent = nullptr) : QTreeWidget(parent) {}
    // (-1, -1) returns to the default size hint.
    void setDesiredSize(const QSize& size) { m_desiredSize = size; }
    QSize sizeHint() const override;

private:
    QSize m_desiredSize{-1, -1};
};

class QWidgetX : public QWidget {
    Q_OBJECT
public:
    explicit QWidgetX(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags()) : QWidget(parent, flags) {}
    // Stored only; the next paint uses it.
    void setPaintBackground(const QBrush& brush) { m_background = brush; }
    QBrush paintBackground() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_background;
};
