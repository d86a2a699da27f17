// A prepared page for the camera's network settings: address, ports, RTSP.
#pragma once

#include "TQ_DAS_PreparedPage.h"

#include <QByteArray>
#include <QString>

namespace Ui {
class TQ_DAS_NetworkSetWnd;
}

class TQ_DAS_NetworkSetWnd : public TQ_DAS_PreparedPage {
    Q_OBJECT

public:
    TQ_DAS_NetworkSetWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_DAS_NetworkSetWnd() override;

public slots:
    void retranslateTheUI() override;
    void slot_recevieMsgCallBack(QString did, int type, QByteArray message, void *camera);

private:
    Ui::TQ_DAS_NetworkSetWnd *ui;
};
