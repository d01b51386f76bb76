// The page's own entries in emscripten's script library, in place of its own.
mergeInto(LibraryManager.library, {
  // The page listens for its events itself (page_listen in web_main.cpp), so
  // the table of the html5 layer's event handlers stays empty: only the GL
  // layer names it, to drop the handlers of a context it deletes, and the page
  // deletes none. An empty table instead of the event layer's 3 KB of script.
  $JSEvents: {},
  $JSEvents__deps: [],
});
