quelmar_fuzz(object_tree_fuzz SOURCES object_tree_fuzz.cpp DEPS viewer_core)
