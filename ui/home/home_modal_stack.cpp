/*
 * Passes the page to KitWindowStack and adds no behaviour of its own.
 */
#include "home/home_modal_stack.h"

HomeModalStack::HomeModalStack(QWidget *page)
    : KitWindowStack(page)
{}
