// The shared library is made of the layer libraries alone; this unit only gives it a source.
