# A set-up script: it builds objects when the scene starts, so it is the source of what they are.
# The sample project (vistaleaf-make-sample) runs Scripts/Spin.py on its cube; copy this file over
# that one (keep the name: a script's class is named like its file) and the sample's scene holds,
# besides its own objects, a small stage in front of the camera (a green ball, a lamp and an object
# that runs Scripts/Hop.py, docs/examples/Hop.py, through a ScriptComponent), a violet box that
# an animation moves, the sample's flag model swinging to the right and a GUI label below the
# sample's slider. The sample's own Spin.py goes: its cube stays still and its button's click
# ("Button_OnClick") reaches no script of the sample any more; this one renames the button "Jump",
# so that its clicks come as "Jump_OnClick", and answers them.
class Spin:
    def FieldCheck(self):
        return {}

    def OnCreate(self, id):
        root = GetWorldContainer().UID
        stage = self.AddObject(root, 'Stage', '0,2.2,-5')
        ball = self.AddObject(stage, 'Ball', '1,0,0')
        sphere = EngineContainer.AddNewComponent(ball, 'Sphere')
        ComponentBase(sphere).SetProperty('Sphere', -1, 'Radius', 0, 0.5)
        ComponentBase(sphere).SetProperty('Material', -1, 'DiffuseColor', 0, '0.1,0.8,0.2,1')
        lamp = self.AddObject(stage, 'Lamp', '0,1,-1.5')
        light = EngineContainer.AddNewComponent(lamp, 'Light')
        ComponentBase(light).SetProperty('Light', -1, 'LightType', 0, 'Point')
        ComponentBase(light).SetProperty('Light', -1, 'LightRange', 0, 'Global')
        ComponentBase(light).SetProperty('Light', -1, 'EffectiveRange', 0, 6.0)
        hopper = self.AddObject(stage, 'Hopper', '0,-3,0')
        script = EngineContainer.AddNewComponent(hopper, 'ScriptComponent')
        ComponentBase(script).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Hop.py')
        # A violet box that a keyframe animation moves and turns: the sample's spinner.cani, which
        # sets its object's position (relative to the parent) and turn, here on a track below the
        # sample's orange spinner. IsStartPlay acts only when a scene loads; AnimationPlay starts
        # (and stops) an animation at any time.
        track = self.AddObject(root, 'Track', '0,-1.2,0')
        box = self.AddObject(track, 'Box', '-2,2.4,1.5')
        cube = EngineContainer.AddNewComponent(box, 'Cube')
        for side in ('Width', 'Height', 'Depth'):
            ComponentBase(cube).SetProperty('Cube', -1, side, 0, 0.8)
        ComponentBase(cube).SetProperty('Material', -1, 'DiffuseColor', 0, '0.3,0.2,0.9,1')
        self.animation = EngineContainer.AddNewComponent(box, 'Animation')
        turn = ComponentBase(self.animation)
        turn.SetProperty('Animation', -1, 'ActiveAnimation', 0, '$project/Assets/Animations/spinner.cani')
        turn.SetProperty('Animation', -1, 'AnimationPlay', 0, True)
        self.reported = False
        # A model: an Fbx component names its ".ffbx" in the group 'FbxFile' and plays from the
        # group 'FbxAnimation' (AnimationPlay starts it; IsStartPlay acts only when a scene loads).
        # The sample's flag has one animation, swing.fani, which it plays whatever ActiveAnimation
        # names.
        pennant = self.AddObject(root, 'Pennant', '3,0,-3')
        model = ComponentBase(EngineContainer.AddNewComponent(pennant, 'Fbx'))
        model.SetProperty('FbxFile', -1, 'FbxFile', 0, '$project/Assets/Models/flag.ffbx')
        model.SetProperty('FbxAnimation', -1, 'ActiveAnimation', 0, 'swing.fani')
        model.SetProperty('FbxAnimation', -1, 'AnimationPlay', 0, True)
        self.AddNote('Built by a script', 14, 280, 320, 100)
        # A GUI control sends "<its object's name>_<event>" to every script: renamed, the sample's
        # button sends "Jump_OnClick".
        ComponentBase(GetWorldContainer().FindByName('Button').UID).SetProperty('Instance', -1, 'Name', 0, 'Jump')
        EngineDebugger.Log('Spin: %s is built\n' % 'the stage')

    # A new object below parent at a position ("x,y,z", relative to the parent). AddNewChild makes
    # a container without a TransformGroup; the one made first becomes its main group (slot 0), by
    # which everything the container holds is placed, drawn and moved.
    def AddObject(self, parent, name, position):
        child = EngineContainer.AddNewChild(parent)
        ComponentBase(child).SetProperty('Instance', -1, 'Name', 0, name)
        group = EngineContainer.AddNewComponent(child, 'TransformGroup')
        ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, position)
        return child

    # A GUI label: a copy of the sample's title (the object "Label" below "UI Root"). A label shows
    # its text in the font it links to, and only a label read from a scene has one (the title's is
    # its child "Font", which the copy brings along); a label added with AddNewComponent has none
    # and shows nothing. Below "UI Root" it is drawn by the GUI's camera in GUI units (the window is
    # 1,080 high). Its edges are anchored to the root's top-left corner, as the title's are: left is
    # how far right of the corner it starts and top how far below it, width and height its size.
    def AddNote(self, text, left, top, width, height):
        ui = GetWorldContainer().FindByName('UI Root')
        note = ui.CopyContainer(ui.FindByName('Label'))
        ComponentBase(note.UID).SetProperty('Instance', -1, 'Name', 0, 'Note')
        label = ComponentBase(EngineContainer.FindComponentByType(note.UID, 'EGuiLabel', 0))
        label.SetProperty('EGuiLabel', -1, 'Text', 0, text)
        for edge, units in (('LeftAnchorAbsolute', left), ('RightAnchorAbsolute', left + width),
                            ('UpAnchorAbsolute', -top), ('DownAnchorAbsolute', -top - height)):
            label.SetProperty('EGuiRect', -1, edge, 0, units)

    def Update(self):
        if not self.reported:
            self.reported = True
            EngineDebugger.Log('Spin: the box turns: %d\n' % Animation(self.animation).IsPlaying())

    def OnMessage(self, name, value, a, b):
        if name == 'Jump_OnClick':
            EngineDebugger.Log('Spin: the button was clicked\n')

    def OnEnable(self):
        pass

    def OnDisable(self):
        pass

    def OnDestroy(self):
        pass
