/*
 * Supplies a fixed comma as the separator, without consulting any locale.
 */
#include "platform/text/NumberFormat.h"

std::string UserThousandSeparator() {
    return ",";
}
