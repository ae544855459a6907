// The screens the bot knows, each a handler keyed on the nodes it shows (their names are on the
// driver's page): the ad, consent, the home screen and its popups, the shop, the opponent search,
// the match (task, tutorial hand, dressing by the policy with its buy offers, submit), the result
// with its multiplier and gift box, and the way home. A feature that adds a screen adds a handler
// of its own with Bot::AddHandler (or AddHandlerFirst for a popup over others).
#pragma once

namespace vestara {

class Bot;

// Adds the handlers of every screen the game has, in the order they are asked.
void AddGameScreens(Bot& bot);

}  // namespace vestara
