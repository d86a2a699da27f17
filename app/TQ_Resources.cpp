#include "TQ_Resources.h"

#include <QFont>
#include <QStringList>
#include <QtGlobal>

static void initResourcesOnce()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, hence this function at file scope.
    Q_INIT_RESOURCE(veldanor);
}

void initVeldanorResources()
{
    static const bool done = (initResourcesOnce(), true);
    (void)done;
}

void installFontSubstitutes()
{
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"),
                                   {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                                    QStringLiteral("Droid Sans Fallback"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)done;
}
