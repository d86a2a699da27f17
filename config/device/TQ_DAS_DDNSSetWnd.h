// A prepared page for the maker's and another provider's dynamic DNS.
#pragma once

#include "TQ_DAS_PreparedPage.h"

namespace Ui {
class TQ_DAS_DDNSSetWnd;
}

class TQ_DAS_DDNSSetWnd : public TQ_DAS_PreparedPage {
    Q_OBJECT

public:
    TQ_DAS_DDNSSetWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_DAS_DDNSSetWnd() override;

public slots:
    void retranslateTheUI() override;

private:
    Ui::TQ_DAS_DDNSSetWnd *ui;
};
