# How to tell that a sound plays: the log says nothing when it does, so ask. Put this script on the
# object that holds a Sound component (its SoundFilePath names the file) and a Listener; it starts
# the sound and reports on the next frames whether the audio device plays it and how far it got.
class SoundCheck:
    def FieldCheck(self):
        return {}

    def OnCreate(self, id):
        self.sound = EngineContainer.FindComponentByType(id, 'Sound', 0)
        self.frames = 0
        EngineDebugger.Log('SoundCheck: %s %d\n' % ('started', Sound(self.sound).Play()))

    def Update(self):
        self.frames += 1
        if self.frames <= 2:
            sound = Sound(self.sound)
            EngineDebugger.Log('SoundCheck: %s %d, progress %.3f\n' %
                               ('playing', sound.IsPlaying(), sound.GetProgress()))

    def OnMessage(self, name, value, a, b):
        pass

    def OnEnable(self):
        pass

    def OnDisable(self):
        pass

    def OnDestroy(self):
        pass
