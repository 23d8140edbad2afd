# Reading input in a script: every ScriptComponent of the World receives the render window's mouse
# and key messages in OnMessage(name, value, a, b); a and b are Math3d.Vector4 (a.x, a.y, ...).
# This one logs each of them but MouseMove with its arguments.
#   "LButtonDown", "LButtonUp", "LButtonDblClk" (followed by "LButtonDown"), the same with R and M
#   for the right and middle buttons, and "MouseMove": value 0, a = (x, y, 0, 0) in window pixels
#   from the top left, b = (width, height, 0, 0) of the window's drawing area.
#   "MouseWheel": value 120 per notch turned away from the user, -120 towards; a = (x, y, 0, 0)
#   of the pointer on the screen (not in the window), b as above.
#   "KeyDown", "KeyUp": value the key code ('A' is 65, the digits 48 to 57, Escape 27, Space 32,
#   the arrows 37 to 40), a = (Shift held, Ctrl held, 0, 0) as 1 or 0; Shift and Ctrl alone send
#   nothing.
class InputReport:
    def FieldCheck(self):
        return {}

    def OnCreate(self, id):
        pass

    def Update(self):
        pass

    def OnMessage(self, name, value, a, b):
        if name in ('KeyDown', 'KeyUp'):
            EngineDebugger.Log('Input: %s %d shift %d ctrl %d\n' % (name, value, a.x, a.y))
        elif name == 'MouseWheel':
            EngineDebugger.Log('Input: %s %d at %d,%d\n' % (name, value, a.x, a.y))
        elif name.endswith('Down') or name.endswith('Up') or name.endswith('DblClk'):
            EngineDebugger.Log('Input: %s at %d,%d of %dx%d\n' % (name, a.x, a.y, b.x, b.y))

    def OnEnable(self):
        pass

    def OnDisable(self):
        pass

    def OnDestroy(self):
        pass
