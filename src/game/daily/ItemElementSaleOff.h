// The flash-sale badge of an item cell: "N% OFF", N being the part of the price the discount
// takes off, so the badge says what the price does.
#pragma once

#include <string>

namespace vestara {

class ItemElementSaleOff {
public:
    // The badge text of a discount ratio (the part of the price kept).
    static std::string Text(float discountRatio);
    // The badge text of the configured sale ("" without one).
    static std::string Text();
};

}  // namespace vestara
