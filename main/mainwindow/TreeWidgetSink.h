#pragma once
// Moved: the one tree-widget adapter lives with the search form views.
#include "searchform/views/TreeWidgetSink.h"
