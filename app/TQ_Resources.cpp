#include "TQ_Resources.h"

#include <QtGlobal>

static void initResourcesOnce()
{
    Q_INIT_RESOURCE(veldanor);
}

void initVeldanorResources()
{
    static const bool done = (initResourcesOnce(), true);
    (void)done;
}
