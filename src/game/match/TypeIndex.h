// Category indexes: the positions in the task file's category list that the rules address
// (the content's `types` list follows this order).
#pragma once

namespace vestara {

class TypeIndex {
public:
    static constexpr int DressSet = 0;
    static constexpr int Top = 1;
    static constexpr int Bottom = 2;
    static constexpr int Shoes = 3;
    static constexpr int Earrings = 4;
    static constexpr int Bag = 5;
    static constexpr int Necklace = 6;
    static constexpr int Blush = 7;
    static constexpr int Eyebrows = 8;
    static constexpr int Hair = 9;
    static constexpr int Lens = 10;
    static constexpr int Lips = 11;
    static constexpr int Flowers = 12;
    static constexpr int Facemask = 13;
    static constexpr int Glass = 14;
    static constexpr int Socks = 15;
    static constexpr int Tattoo = 16;
    static constexpr int Jacket = 17;
    static constexpr int Specials = 18;
    static constexpr int Scarf = 19;
    static constexpr int Belt = 20;
    static constexpr int Hat = 21;
    static constexpr int Bracelet = 22;
    static constexpr int Stolecape = 23;
    static constexpr int Gloves = 24;
    static constexpr int Wings = 25;
    static constexpr int Pin = 26;
    static constexpr int Mask = 27;
    static constexpr int Eyes = 28;
    static constexpr int Skin = 29;
    static constexpr int Ballon = 30;
    static constexpr int Veil = 31;
    static constexpr int Accessory = 32;

    // Accessory sub-categories draw into sub-slots of the accessory slot, never their own slot.
    static constexpr bool IsAccessorySub(int index) { return (index >= Specials && index <= Mask) || index == Ballon || index == Veil; }
};

}  // namespace vestara
