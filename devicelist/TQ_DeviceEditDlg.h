// Edits or deletes one enrolled camera: its name, user name, password and
// group. It talks to the camera and the registry only; the pages follow the
// registry's change signals.
#pragma once

#include "ui/framework/CCustomizedDlg.h"

#include <QList>
#include <QStringList>

class TQ_Camera;
class TQ_GroupInfo;

namespace Ui {
class TQ_DeviceEditDlg;
}

class TQ_DeviceEditDlg : public CCustomizedDlg {
    Q_OBJECT
public:
    TQ_DeviceEditDlg(TQ_Camera *camera, QWidget *parent);
    ~TQ_DeviceEditDlg() override;

public slots:
    void slot_btnSaveClicked();
    void slot_btnDeleteClicked();
    void slot_comboxDeviceTypeIndexChanged(int index);
    void slot_comboxGroupIndexChanged_p2p(int index);
    void slot_comboxGroupIndexChanged_nop2p(int index);
    void slot_showCombox(bool p2p);
    void updateTheUI();
    // The picture says whether the password is hidden.
    void setPasswordButtonSelected(bool hidden);
    void slot_btnShowPwdClicked();
    void slot_hidepwd();

protected:
    void changeEvent(QEvent *event) override;
    // Plain dialog behaviour: no edge dragging or hover handling.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void loadFromCamera();
    // The first failed check's text, or an empty text when the form may be saved.
    QString validationError(const QString &user, const QString &password, const QString &name,
                            const QString &address) const;
    // The group the save puts the camera in: the visible choice's entry, or
    // the family's default group when that choice is empty.
    int chosenGroupId() const;
    void showTip(const QString &text);

    Ui::TQ_DeviceEditDlg *ui;
    TQ_Camera *m_pCamera = nullptr;

    QString m_sName;
    QString m_sDID;
    QString m_sUser;
    QString m_sPassword;
    int m_nPort = 0;
    int m_nDevType = 0;
    int m_nIsP2P = 0;
    int m_nGroupId = 0;
    int m_nOldGroupId = 0;
    QString m_sGroupName;

    QList<TQ_GroupInfo *> m_p2pGroups;
    QStringList m_p2pGroupNames;
    QList<TQ_GroupInfo *> m_nop2pGroups;
    QStringList m_nop2pGroupNames;

    int m_nDeviceTypeIndex = 0;
    bool m_bPasswordHidden = false;
};
