/*
 * Passes the page to KitWindowHost and adds no behaviour of its own.
 */
#include "home/home_modal_host.h"

HomeModalHost::HomeModalHost(QWidget *page)
    : KitWindowHost(page)
{}
