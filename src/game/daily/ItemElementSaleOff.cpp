/*
 * Builds the sale badge from SaleoffController's percent text plus " OFF", and gives an empty text
 * when there is no remote controller or no configured sale.
 */
#include "game/daily/ItemElementSaleOff.h"

#include "game/config/FirebaseController.h"
#include "game/daily/SaleoffController.h"

namespace vestara {

std::string ItemElementSaleOff::Text(float discountRatio) { return SaleoffController::PercentText(discountRatio) + " OFF"; }

std::string ItemElementSaleOff::Text() {
    const FirebaseController* remote = FirebaseController::instance;
    if (!remote || !remote->saleOff) return "";
    return Text(remote->saleOff->discount_ratio);
}

}  // namespace vestara
