/*
 * Installs the two callbacks through which a recycling list creates cells from its template and
 * draws them, both tied to the owner's lifetime by a token.
 */
#include "game/events/TemplateCells.h"

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"

namespace vestara {

void TemplateCells::Use(RecyclingList& list, Prefabs& prefabs, const Component& owner, std::function<void(Node&)> attach,
                        std::function<void(int, Node&)> bind) {
    auto token = owner.Token();
    list.makeCell = [&list, &prefabs, token, attach = std::move(attach)](Node& parent) -> Node* {
        // Checked before prefabs is touched: it is held by reference and may belong to the owner,
        // so it must not be used once the owner is gone.
        if (token.expired() || !list.CellTemplate()) return nullptr;
        Node* cell = prefabs.Clone(*list.CellTemplate(), &parent);
        if (!cell) return nullptr;
        // Makes the copy visible even when the template is kept inactive.
        cell->SetActive(true);
        attach(*cell);
        return cell;
    };
    list.bindCell = [token, bind = std::move(bind)](int index, Node& cell) {
        if (!token.expired()) bind(index, cell);
    };
}

}  // namespace vestara
