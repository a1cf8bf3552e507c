#pragma once
// Kind of a coin-store item. The order is fixed: scene data stores the members by position.

enum class ItemType { Gun, Armour, Bucks, SpourtUpgrade };
