/*
 * Tells whether a mask applies to a layer and order; a hidden one never does.
 */
#include "engine/SpriteMask.h"

#include "engine/Node.h"

namespace vestara {

bool SpriteMask::Covers(int sortingLayer, int order) const {
    return IsShown() && GetNode().sortingLayer == sortingLayer && backOrder < order && order <= frontOrder;
}

}  // namespace vestara
