// A prepared page for the video streams, sound, on-screen display and night vision.
#pragma once

#include "TQ_DAS_PreparedPage.h"

namespace Ui {
class TQ_DAS_AudioSetWnd;
}

class TQ_DAS_AudioSetWnd : public TQ_DAS_PreparedPage {
    Q_OBJECT

public:
    TQ_DAS_AudioSetWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_DAS_AudioSetWnd() override;

public slots:
    void retranslateTheUI() override;

private:
    Ui::TQ_DAS_AudioSetWnd *ui;
};
