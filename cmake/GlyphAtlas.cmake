# The glyph atlas both frontends bake when the game is built: one font at one
# size, so that every text reads the same in the window and in the page.
# Plain variables, not cache entries: a build folder made before a change of
# size must not keep baking the old atlas.
set(SKIPLINE_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(SKIPLINE_FONT_PIXELS 20)  # em size in pixels
