#pragma once
#include "engine/masters/mdl_losam.h"

class QListWidget;
class QWidget;

// The account forms' lists under their place, address and Kannada place boxes, and the
// Kannada boxes' font.

// The list fillers: empty and hide the list, fill it from its query (kannada_places_like,
// places_like, addresses_like) in the routine's font (Kannada 14 pt; Verdana 10 pt) and
// show it when it got an entry.
void fill_kannada_place_list(const QString& prefix, QListWidget* list);
void fill_place_list(const QString& prefix, QListWidget* list);
void fill_address_list(const QString& prefix, QListWidget* list);

// Gives a box or list the Kannada font (kannada_font) at `points`.
void set_kannada_font(QWidget* w, int points = 14);
