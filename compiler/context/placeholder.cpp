// Placeholder until the context sources exist; delete when another source is here.
