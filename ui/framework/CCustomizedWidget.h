// Base of the client's own widgets and pages: skin registration, skin
// background, Escape swallowed, press bookkeeping, an optional tip pop-up and
// the application-lock check that user-facing slots call first.
#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

class KCustomTipWgt;

class CCustomizedWidget : public QWidget {
    Q_OBJECT
public:
    explicit CCustomizedWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CCustomizedWidget() override;

    // True when the application is locked; the login dialog is then open.
    static bool checkAppLocked();
    // The application manager answers checkAppLocked(); until it does, nothing is locked.
    using LockCheck = std::function<bool()>;
    static void setLockCheck(LockCheck check);

    static QString getStyleDir();
    static QString getImageDir();
    static QString getLanguageDir();

    // Creates the tip on first use; an existing tip keeps its texts.
    void showTip(const QString &title, const QString &content, const QString &detail, bool autoHide, int msec);
    void hideTip();
    KCustomTipWgt *tip() const { return m_pTip; }

    int hitTest(const QPoint &pos) const;
    void updateCursor();
    // Moves or resizes by the border band; not connected to any mouse event.
    void handleEdgeDrag(QMouseEvent *event);

    QPoint pressPoint() const { return m_pressPoint; }
    int edgeRegion() const { return m_edgeRegion; }
    int borderWidth() const { return m_borderWidth; }

    virtual void updateSkin() {}
    virtual void reservedHook() {}
    virtual void adjustGeometry(int &width, int &height, bool growing);

signals:
    void contentEdited();

public slots:
    void slot_timeOutForHideTip();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    int m_minWidth = 0;
    int m_minHeight = 0;

private:
    QPoint m_pressPoint;
    int m_borderWidth = 8;
    int m_edgeRegion = 8;
    KCustomTipWgt *m_pTip = nullptr;
};
