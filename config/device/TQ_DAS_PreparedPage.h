// What the three prepared settings pages (video and audio, network, dynamic
// DNS) share: a camera kept for later, the tip slot and the language change.
// Nothing creates these pages yet; they exchange nothing with the camera.
#pragma once

#include <QWidget>

class TQ_Camera;

class TQ_DAS_PreparedPage : public QWidget {
    Q_OBJECT

public:
    TQ_DAS_PreparedPage(TQ_Camera *camera, QWidget *parent);

    TQ_Camera *camera() const { return m_pCamera; }

public slots:
    virtual void retranslateTheUI() = 0;
    void slot_showTip(QString text);

protected:
    // Appends the page's own style sheet from the skin's style folder.
    void loadPageStyle(const char *fileName);
    void changeEvent(QEvent *event) override;

private:
    TQ_Camera *m_pCamera;
};
