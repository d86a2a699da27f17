// A tip pop-up inside another widget: title, content and detail lines,
// hidden again by a single-shot timer.
#pragma once

#include <QWidget>

class QLabel;

class KCustomTipWgt : public QWidget {
    Q_OBJECT
public:
    KCustomTipWgt(const QString &title, const QString &content, const QString &detail, QWidget *parent = nullptr);
    explicit KCustomTipWgt(QWidget *parent = nullptr);

    // Replaces title and content but keeps the detail; msec counts from this call.
    void popupTip(const QString &title, const QString &content, int msec);
    void setTitleVisible(bool visible);
    // Hiding the line keeps its string, and the layout closes the gap.
    void setDetailVisible(bool visible);

    QString title() const { return m_title; }
    QString content() const { return m_content; }
    QString detail() const { return m_detail; }

public slots:
    void slot_timeout();
    // Labels do not follow the strings by themselves, so this must run after a string changes.
    void slot_updateUI();

private:
    void buildUi();

    // Child widgets created by buildUi in both constructors and deleted by Qt with the tip.
    QLabel *m_pLabelContent = nullptr;
    QLabel *m_pLabelTitle = nullptr;
    QLabel *m_pLabelDetail = nullptr;
    QString m_title;
    QString m_content;
    QString m_detail;
    int m_msec = 1000;
};
