/*
 * Holds the current skin index, the skin background and the lists of live skinned widgets, dialogs
 * and menus in one object created on first use. The index becomes the last folder of the style,
 * language and image paths, which are built anew on each request. The lists borrow their pointers,
 * so a widget has to be unregistered before it dies: applySkin calls through whatever is still
 * listed.
 */
#include "CMainWindowSkinManager.h"

#include "CCustomizedWidget.h"
#include "app/core/TQ_ClientCore.h"
#include "app/core/TQ_CommonFunc.h"

#include <QDir>
#include <algorithm>

namespace {

CMainWindowSkinManager *s_instance = nullptr;

// Null and already listed pointers are ignored, so one removal undoes any number of registrations.
template <typename T> void addOnce(std::vector<T *> &list, T *item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <typename T> void removeItem(std::vector<T *> &list, T *item)
{
    if (!item)
        return;
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

CMainWindowSkinManager::CMainWindowSkinManager() : QObject(nullptr) {}

CMainWindowSkinManager *CMainWindowSkinManager::getInstance()
{
    // GUI thread only, like every window that asks for it.
    if (!s_instance)
        s_instance = new CMainWindowSkinManager;
    return s_instance;
}

void CMainWindowSkinManager::releaseInstance()
{
    // Deleting null does nothing, so this may run before getInstance; a later getInstance starts
    // with empty lists and the default index.
    delete s_instance;
    s_instance = nullptr;
}

void CMainWindowSkinManager::setSkinIndex(int index)
{
    // Stored first because getImageDir below reads it.
    m_skinIndex = index;
    // The cameras' default pictures follow the skin.
    TQ_ClientCore::instance()->setImagesDir(getImageDir());
}

QString CMainWindowSkinManager::getStyleDir() const
{
    // The leading :: selects the free function instead of this member. Index 2 gives the base
    // folder followed by "/2" or the platform's separator.
    return ::getStyleDir(false) + QDir::separator() + QString::number(m_skinIndex);
}

QString CMainWindowSkinManager::getLanguageDir() const
{
    return ::getLanguageDir(false) + QDir::separator() + QString::number(m_skinIndex);
}

QString CMainWindowSkinManager::getImageDir() const
{
    return ::getImageDir() + QDir::separator() + QString::number(m_skinIndex);
}

void CMainWindowSkinManager::registerWidget(CCustomizedWidget *w)
{
    addOnce(m_widgets, w);
}

void CMainWindowSkinManager::unregisterWidget(CCustomizedWidget *w)
{
    removeItem(m_widgets, w);
}

void CMainWindowSkinManager::registerDialog(CCustomizedDlg *d)
{
    addOnce(m_dialogs, d);
}

void CMainWindowSkinManager::unregisterDialog(CCustomizedDlg *d)
{
    removeItem(m_dialogs, d);
}

void CMainWindowSkinManager::registerMenu(CCustomizedMenu *m)
{
    addOnce(m_menus, m);
}

void CMainWindowSkinManager::unregisterMenu(CCustomizedMenu *m)
{
    removeItem(m_menus, m);
}

void CMainWindowSkinManager::applySkin(const QVariant &background)
{
    m_background = background;
    // A widget's updateSkin may create or destroy skinned widgets; walk a copy.
    const std::vector<CCustomizedWidget *> widgets = m_widgets;
    for (CCustomizedWidget *w : widgets) {
        // An earlier updateSkin may have unregistered this widget, so the copied pointer is used
        // only while the live list still has it. Widgets registered during the walk are not
        // visited.
        if (std::find(m_widgets.begin(), m_widgets.end(), w) == m_widgets.end())
            continue;
        w->update();
        w->updateSkin();
    }
}
